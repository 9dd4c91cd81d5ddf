#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Qt's texts are translated only while the program's translator is installed; the other
// tests of this binary see Qt's own texts again afterwards.
class QtTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_translator = installQtTranslations(*QCoreApplication::instance());
        ASSERT_NE(m_translator, nullptr) << "Qt's Chinese translations are not installed";
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }

private:
    QTranslator* m_translator = nullptr;
};

// The menu's texts without their mnemonics and shortcuts: "撤消(&U)\tCtrl+Z" is "撤消".
QStringList menuTexts(QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        QString text = action->text().section(u'\t', 0, 0).remove(u'&');
        texts << text.section(u'(', 0, 0);
    }
    return texts;
}

TEST_F(QtTexts, AnInputsContextMenuSpeaksChinese)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("12.5"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = menuTexts(*menu);
    for (const char16_t* expected : {u"撤消", u"重做", u"剪切", u"复制", u"粘贴", u"删除", u"全选"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString() << " in "
            << texts.join(u',').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Undo")) ||
                     text.contains(QStringLiteral("Copy")) ||
                     text.contains(QStringLiteral("Paste")))
            << text.toStdString();
}

TEST_F(QtTexts, StandardDialogButtonsSpeakChinese)
{
    const std::pair<QDialogButtonBox::StandardButton, const char16_t*> cases[] = {
        {QDialogButtonBox::Ok, u"确定"},
        {QDialogButtonBox::Cancel, u"取消"},
    };
    for (const auto& [button, text] : cases) {
        QDialogButtonBox box(button);
        EXPECT_EQ(box.button(button)->text().remove(u'&'), QString::fromUtf16(text));
    }
}

} // namespace
