/*
 * Builds the skin chooser: six previews, each with a radio button, placed from a fixed table in
 * which only the first two buttons are enabled. When the page is created it reads the settings row
 * and checks the button whose file name equals the stored skinx value. Only choices 1 and 2 have
 * handlers, and each writes its file name into that row. The choice table and skinFiles share one
 * order, so index i is choice i+1.
 */
#include "tjmpf.h"

#include "db/connection.h"
#include "db/query.h"
#include "pageidentity.h"
#include "storedpictures.h"
#include "ui/handlers.h"
#include "ui/uiservices.h"

#include <QPixmap>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// One skin: its caption, the top-left corners of its preview and its radio button in page pixels,
// and whether its button can be chosen.
struct SkinChoice
{
    QString caption;
    QPoint preview;
    QPoint button;
    bool selectable;
};

// First row 1, 2, 3 from left to right, second row 4, 5, 6.
const std::array<SkinChoice, 6>& skinChoices()
{
    // The table is a function-local static, built once on the first call and shared by later ones.
    static const std::array<SkinChoice, 6> choices{{
        {u"系统默认"_s, QPoint(64, 64), QPoint(128, 232), true},
        {u"经典怀旧"_s, QPoint(342, 64), QPoint(408, 232), true},
        {u"绿之风韵"_s, QPoint(616, 64), QPoint(696, 232), false},
        {u"金粉世家"_s, QPoint(64, 264), QPoint(128, 432), false},
        {u"花样年华"_s, QPoint(342, 264), QPoint(408, 432), false},
        {u"黑色时代"_s, QPoint(616, 264), QPoint(696, 432), false},
    }};
    return choices;
}

const QSize PreviewSize(245, 160);
const QSize ChoiceSize(89, 17);

// The choice is 1-based, as skinPreview takes it; the picture is prepared for the label's device
// pixel ratio.
QLabel* newPreview(int choice, const QPoint& at, QWidget* parent)
{
    auto* preview = new QLabel(parent);
    preview->setGeometry(QRect(at, PreviewSize));
    preview->setPixmap(QPixmap::fromImage(StoredPictures::forScreen(
        StoredPictures::skinPreview(choice), preview->devicePixelRatio())));
    return preview;
}

QRadioButton* newChoice(const SkinChoice& choice, QWidget* parent)
{
    auto* button = new QRadioButton(choice.caption, parent);
    button->setGeometry(QRect(choice.button, ChoiceSize));
    button->setStyleSheet(u"QRadioButton { background: white; }"_s);
    button->setEnabled(choice.selectable);
    return button;
}

} // namespace

const std::array<QString, 6>& Tjmpf::skinFiles()
{
    static const std::array<QString, 6> files{u"pskinbag1.dll"_s, u"pskinbag2.dll"_s,
                                              u"pskinbag3.dll"_s, u"pskinbag4.dll"_s,
                                              u"pskinbag5.dll"_s, u"pskinbag6.dll"_s};
    return files;
}

Tjmpf::Tjmpf(QWidget* parent) : Page(pageIdentity(PageClass::Tjmpf), parent)
{
    createChoices();
    addSiblingTabs({&Image3, &Image10});
}

void Tjmpf::createChoices()
{
    // Pointers to the header's fields let one loop fill all twelve of them; entry i gets choice
    // i+1.
    QLabel** previews[] = {&Image4, &Image5, &Image6, &Image7, &Image8, &Image9};
    QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3,
                                &RadioButton4, &RadioButton5, &RadioButton6};
    for (int i = 0; i < 6; ++i) {
        *previews[i] = newPreview(i + 1, skinChoices()[i].preview, this);
        *buttons[i] = newChoice(skinChoices()[i], this);
    }
    // The default is checked before any toggled signal is wired, so setting it stores nothing.
    RadioButton1->setChecked(true);
    // Only a change of choice stores it: the choice already selected does nothing.
    wire(RadioButton1, &QRadioButton::toggled, this, OnError::Show, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    wire(RadioButton2, &QRadioButton::toggled, this, OnError::Show, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
}

QRadioButton* Tjmpf::choiceButton(int choice) const
{
    QRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3,
                                     RadioButton4, RadioButton5, RadioButton6};
    // The choice must be 1 to 6; any other value reads outside the array.
    return buttons[choice - 1];
}

void Tjmpf::FormCreate()
{
    selectStoredSkin();
}

// The stored file name is matched exactly, case included; anything else leaves
// 系统默认 selected. Showing the stored choice stores nothing and says nothing.
void Tjmpf::selectStoredSkin()
{
    Query settings(connection(), u"Select * from sys_sys where id=1"_s);
    settings.open();
    const int skinx = settings.columnIndex(u"skinx"_s);
    const QString stored =
        settings.rowCount() > 0 && skinx >= 0 ? settings.value(0, skinx).toText() : QString();
    for (int choice = 1; choice <= 6; ++choice) {
        if (skinFiles()[choice - 1] != stored)
            continue;
        QRadioButton* button = choiceButton(choice);
        // The radio buttons share a parent and are exclusive, so RadioButton1 still emits
        // toggled(false); its handler ignores that because it acts only on true.
        const QSignalBlocker quiet(button);
        button->setChecked(true);
    }
}

void Tjmpf::RadioButton1Click()
{
    storeSkin(1);
}

void Tjmpf::RadioButton2Click()
{
    storeSkin(2);
}

// The running program keeps its pictures; the stored skin is loaded at the next start.
// A failing statement reaches the standard error box and no confirmation is shown.
void Tjmpf::storeSkin(int choice)
{
    // For choice 2 the bound value is pskinbag2.dll.
    Query::exec(connection(), u"update sys_sys set  skinx=:skinx where id =1"_s,
                {{u"skinx"_s, skinFiles()[choice - 1]}});
    UiServices::instance().notice(this, u"设置成功，请关闭软件重新登陆。"_s);
}
