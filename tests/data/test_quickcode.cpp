/*
 * Checks QuickCode, which turns a name into the pinyin initials of its level-one characters, and
 * PinyinInitial, which reads one letter from a two-byte code. The case tables cover the first and
 * last character of each letter, skipped characters and blanks, and names of any length.
 */
#include "quickcode.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QuickCode, NamesGiveTheInitialsOfTheirLevelOneCharacters)
{
    struct Case
    {
        const char* what;
        QString name;
        QString code;
    };
    // The last case has 28 characters and gives 28 letters, so long names are not cut at 25;
    // characters outside level one, such as 亍, 丂 or an emoji, add nothing, while the level-one
    // characters around them still count.
    const Case cases[] = {
        {"two characters", u"工资"_s, u"gz"_s},
        {"meals", u"餐费"_s, u"cf"_s},
        {"transport", u"交通费"_s, u"jtf"_s},
        {"utilities", u"水电费"_s, u"sdf"_s},
        {"daily goods", u"日用品"_s, u"ryp"_s},
        {"学 D1A7 near the end of x", u"学习"_s, u"xx"_s},
        {"the first level-1 character", u"啊"_s, u"a"_s},
        {"the last level-1 character", u"座"_s, u"z"_s},
        {"the first character of every letter", u"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝"_s,
         u"abcdefghjklmnopqrstwxyz"_s},
        {"the last character of every letter", u"澳怖错堕贰咐过祸骏阔络穆诺沤瀑群弱所唾误迅孕座"_s,
         u"abcdefghjklmnopqrstwxyz"_s},
        {"blanks around the name", u"  工资\t "_s, u"gz"_s},
        {"full-width blanks around the name", u"\u3000工资\u3000"_s, u"gz"_s},
        {"full-width brackets", u"（餐）"_s, u"c"_s},
        {"Latin letters and digits inside", u"KTV娱乐2号"_s, u"ylh"_s},
        {"an odd number of single bytes before", u"A餐费"_s, u"cf"_s},
        {"a blank inside", u"水 电费"_s, u"sdf"_s},
        {"a level-2 character (亍 D8A1)", u"亍水"_s, u"s"_s},
        {"a GBK extension character (丂 8140)", u"丂水"_s, u"s"_s},
        {"the extension character just before 啊 (盃 B0A0)", u"盃"_s, u""_s},
        {"a character GBK lacks", u"😀水电"_s, u"sd"_s},
        {"a sign GBK keeps in one byte (€)", u"€水电"_s, u"sd"_s},
        {"no recognised character", u"ABC123"_s, u""_s},
        {"empty", u""_s, u""_s},
        {"blank", u"   "_s, u""_s},
        {"longer than 25 characters", u"工资工资工资工资工资工资工资工资工资工资工资工资工资交通"_s,
         u"gzgzgzgzgzgzgzgzgzgzgzgzgzjt"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuickCode(c.name), c.code);
    }
}

TEST(QuickCode, PinyinInitialReadsTheCodeOfTheFirstTwoBytes)
{
    struct Case
    {
        QByteArray bytes;
        char letter;
    };
    // Neighbouring pairs test the boundaries: B0C4 gives a and B0C5 gives b, D1B8 gives x and D1B9
    // gives y. Pairs outside the table, a single byte and empty input all give '\0', and in a
    // four-byte input only the first pair counts.
    const Case cases[] = {
        {"\xB0\xA1", 'a'},
        {"\xB0\xC4", 'a'},
        {"\xB0\xC5", 'b'},
        {"\xB9\xA4", 'g'},
        {"\xD1\xB8", 'x'},
        {"\xD1\xB9", 'y'},
        {"\xD7\xF9", 'z'},
        {"\xB0\xA0", '\0'},
        {"\xD7\xFA", '\0'},
        {"\xD8\xA1", '\0'},
        {"\xA3\xA8", '\0'},
        {"\x81\x40", '\0'},
        {"\xD7\xCA\xB0\xA1", 'z'}, // only the first two bytes count
        {"\xB9", '\0'},            // a piece shorter than a pair
        {"", '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(PinyinInitial(c.bytes), c.letter);
    }
}

} // namespace
