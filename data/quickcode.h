#pragma once

#include <QByteArrayView>
#include <QString>

// The quick code of a category name: the pinyin initials of its Chinese characters,
// read off the characters' GB2312 codes. Level 1 of GB2312 (B0A1 to D7F9) is sorted by
// pinyin, so a code's range gives its initial without a dictionary.

// The initial letter of the GBK character in the first two bytes of `pair`; '\0' when
// the code lies outside level 1 of GB2312 or `pair` holds fewer than two bytes.
char PinyinInitial(QByteArrayView pair);

// The lower-case initials of the name's level-1 characters, in order. Everything else
// (Latin letters, digits, blanks, punctuation, rarer characters) adds nothing, so the
// result may be empty.
QString QuickCode(const QString& name);
