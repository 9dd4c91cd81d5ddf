#include "pagepictures.h"

#include "draw.h"
#include "fonts.h"
#include "pagefaces.h"
#include "pageparts.h"
#include "theme.h"

#include <QPainter>

#include <vector>

using PageParts::Heading;

namespace {

struct GroupHeading
{
    QPointF at;
    QString text;
};

// What a page draws on its card besides the shared parts. Headings and groups go only
// where the page's controls leave room: toolbar rows left of the buttons, strips above
// the charts.
struct Decoration
{
    QString picture;
    std::vector<QRectF> panels = {};
    std::vector<Heading> headings = {};
    std::vector<GroupHeading> groups = {};
    void (*extra)(QPainter& p, const Theme& theme) = nullptr;
};

QString t(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The data page: what the four big buttons do, beside them on the left, and an icon
// before each button.
void dataManagementExtras(QPainter& p, const Theme& theme)
{
    PageParts::panel(p, theme, QRectF(32, 30, 262, 442));
    PageParts::heading(p, theme, Heading{{48, 48}, t(u"数据管理"), t(u"账本数据的安全与整理")});
    const std::pair<Icon, const char16_t*> notes[] = {
        {Icon::Backup, u"备份：把账本保存为文件"},
        {Icon::Restore, u"还原：从备份文件恢复账本"},
        {Icon::Export, u"导出：收支明细存为Excel"},
        {Icon::Clear, u"清空：删除全部记账信息"},
    };
    qreal y = 118;
    for (const auto& [icon, note] : notes) {
        drawIcon(p, icon, QRectF(50, y, 18, 18), theme.primary);
        Draw::text(p, QRectF(76, y - 2, 210, 22), t(note), ::titleFont(theme, 13), theme.text);
        y += 34;
    }
    Draw::roundedBox(p, QRectF(46, 270, 234, 84),
                     Draw::withAlpha(theme.classic() ? theme.primary : theme.accent, 28),
                     Draw::withAlpha(theme.classic() ? theme.primary : theme.accent, 120), 4);
    Draw::text(p, QRectF(58, 278, 214, 20), t(u"温馨提示"), ::titleFont(theme, 13, QFont::Bold),
               theme.classic() ? theme.primary : theme.accent.darker(140));
    Draw::text(p, QRectF(58, 300, 214, 48),
               t(u"建议每月备份一次账本；还原和清空之前，请先备份当前数据。"),
               ::titleFont(theme, 12), theme.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    drawIcon(p, Icon::Data, QRectF(110, 368, 96, 96), Draw::withAlpha(theme.primary, 60));
    const Icon buttonIcons[] = {Icon::Backup, Icon::Restore, Icon::Export, Icon::Clear};
    const qreal buttonTops[] = {72, 160, 240, 320};
    for (int i = 0; i < 4; ++i) {
        const QRectF well(326, buttonTops[i] + 9, 46, 46);
        Draw::roundedBox(p, well, Draw::mix(theme.card, theme.primaryLight, 0.8), theme.panelBorder,
                         theme.classic() ? 3 : 23);
        drawIcon(p, buttonIcons[i], well.adjusted(11, 11, -11, -11), theme.primary);
    }
    // Where the book is kept: the page writes the path into the box, below the caption.
    Draw::roundedBox(p, QRectF(326, 400, 560, 58), Draw::mix(theme.card, theme.primaryLight, 0.5),
                     theme.panelBorder, theme.classic() ? 3 : 8);
    drawIcon(p, Icon::Data, QRectF(338, 407, 16, 16), theme.primary);
    Draw::text(p, QRectF(360, 404, 300, 22), t(u"账本文件位置"),
               ::titleFont(theme, 13, QFont::Bold), theme.title);
}

// The skin chooser: a white card under each preview picture and its choice.
void skinChooserExtras(QPainter& p, const Theme& theme)
{
    PageParts::heading(
        p, theme,
        Heading{{64, 28}, t(u"界面皮肤"), t(u"选择喜欢的界面风格，重新登录后生效"), true});
    const qreal lefts[] = {64, 342, 616};
    const qreal tops[] = {64, 264};
    for (qreal top : tops) {
        for (qreal left : lefts) {
            const QRectF cardArea(left - 6, top - 6, 257, 197);
            Draw::shadow(p, cardArea, 4, 3, Draw::withAlpha(theme.primaryDark, 45));
            Draw::roundedBox(p, cardArea, Qt::white, theme.panelBorder, theme.classic() ? 2 : 5);
            Draw::roundedBox(p, QRectF(left - 1, top - 1, 247, 162), Qt::transparent,
                             theme.panelBorder, 0);
        }
    }
}

// The bill import: the toolbar with the page's title, the preview below it, the strip
// that edits the chosen line, and under it the lines that did not read beside the
// outcome of the last import.
void billImportExtras(QPainter& p, const Theme& theme)
{
    PageParts::panel(p, theme, QRectF(30, 28, 870, 42));
    PageParts::heading(p, theme, Heading{{40, 35}, t(u"账单导入")});
    PageParts::panel(p, theme, QRectF(30, 344, 870, 38));
    PageParts::panel(p, theme, QRectF(30, 388, 566, 86));
    PageParts::panel(p, theme, QRectF(602, 388, 298, 86));
    PageParts::smallHeading(p, theme, QPointF(38, 392), t(u"无法读取的行"));
    PageParts::smallHeading(p, theme, QPointF(610, 392), t(u"导入结果"));
}

// The account report: the figures and the star level sit on white, like the white
// decorations and the star pictures stored with the page.
void accountReportExtras(QPainter& p, const Theme& theme)
{
    Draw::roundedBox(p, QRectF(30, 30, 266, 442), Qt::white, theme.panelBorder,
                     theme.classic() ? 2 : 6);
    PageParts::smallHeading(p, theme, QPointF(40, 42), t(u"资产概况"));
    PageParts::smallHeading(p, theme, QPointF(40, 262), t(u"理财星级"));
}

// The games page: an icon before the game's caption label.
// The games page: a dark bezel round the player, like a screen, and an icon before
// the game's caption label.
void gameExtras(QPainter& p, const Theme& theme)
{
    const QRectF bezel(36, 38, 857, 431);
    Draw::shadow(p, bezel, 4, 3, Draw::withAlpha(theme.primaryDark, 70));
    Draw::verticalGradient(p, bezel, theme.primaryDark.darker(120), theme.primaryDark.darker(160),
                           4);
    drawIcon(p, Icon::Gamepad, QRectF(40, 24, 17, 13), theme.primary);
}

std::vector<Decoration> decorations()
{
    // The left column of charts (or the budget list) and the toolbar rows above the
    // grids, each a tinted group under its controls.
    const QRectF sidebar(30, 26, 266, 448), dayList(30, 26, 307, 448);
    const QRectF toolbar(298, 30, 602, 38), tallToolbar(298, 30, 602, 42);
    const QRectF entryForm(30, 30, 272, 214), entrySummary(306, 30, 230, 214),
        entryChart(540, 30, 360, 214);
    return {
        {t(u"srjz"),
         {entryForm, entrySummary, entryChart},
         {{{318, 40}, t(u"收入记账"), t(u"日常收入，一笔一记")}},
         {{{322, 116}, t(u"本月收入对比")}, {{546, 68}, t(u"近日收入走势")}}},
        {t(u"zcjz"),
         {entryForm, entrySummary, entryChart},
         {{{318, 40}, t(u"支出记账"), t(u"精打细算，量入为出")}},
         {{{322, 116}, t(u"本月预算执行")}, {{546, 68}, t(u"近日支出走势")}}},
        {t(u"lsbb"),
         {dayList, QRectF(339, 30, 561, 52)},
         {{{352, 34}, t(u"流水报表"), t(u"按日汇总，逐笔明细")}}},
        {t(u"srfl"),
         {sidebar, QRectF(299, 34, 239, 36), QRectF(543, 34, 357, 36)},
         {},
         {{{38, 28}, t(u"收入分类排行（前十）")},
          {{306, 44}, t(u"项目大类")},
          {{550, 44}, t(u"项目小类")}}},
        {t(u"zcfl"),
         {sidebar, QRectF(299, 34, 239, 36), QRectF(543, 34, 357, 36)},
         {},
         {{{38, 29}, t(u"支出分类排行（前十）")},
          {{306, 44}, t(u"项目大类")},
          {{550, 44}, t(u"项目小类")}}},
        {t(u"flbb"),
         {QRectF(30, 30, 870, 41)},
         {{{40, 37}, t(u"分类报表"), t(u"按大类、小类汇总收支"), true}}},
        {t(u"zhgl"),
         {sidebar, toolbar},
         {{{306, 35}, t(u"账户管理")}},
         {{{38, 28}, t(u"账户余额一览")}}},
        {t(u"zhzz"), {sidebar, toolbar}, {}, {{{38, 29}, t(u"账户转账统计")}}},
        {t(u"zhbb"), {tallToolbar}, {}, {}, accountReportExtras},
        {t(u"jrgl"), {sidebar, toolbar, QRectF(298, 258, 602, 29)}, {{{448, 35}, t(u"借入管理")}}},
        {t(u"jcgl"), {sidebar, toolbar, QRectF(298, 258, 602, 29)}, {{{448, 35}, t(u"借出管理")}}},
        {t(u"zqbb"), {sidebar, QRectF(298, 30, 602, 46)}, {{{306, 39}, t(u"债务报表")}}},
        {t(u"ysgl"),
         {sidebar, toolbar},
         {{{40, 36}, t(u"预算管理")}},
         {{{306, 41}, t(u"预算执行对比")}}},
        {t(u"szjh"), {sidebar, toolbar}, {{{306, 35}, t(u"收入计划")}}},
        {t(u"jhfx"), {sidebar, toolbar}, {{{306, 35}, t(u"支出计划")}}},
        {t(u"jtcy"),
         {sidebar, toolbar},
         {{{306, 35}, t(u"家庭成员")}},
         {{{38, 28}, t(u"成员收支概况")}}},
        {t(u"cybb"),
         {dayList, QRectF(339, 30, 561, 52)},
         {{{352, 34}, t(u"日常报表"), t(u"每日收支，一目了然")}}},
        {t(u"fxbb"),
         {QRectF(30, 30, 870, 42)},
         {{{40, 37}, t(u"对比报表"), t(u"成员收支按月对比"), true}}},
        {t(u"wnl")},
        {t(u"wdrj"), {QRectF(255, 34, 645, 35)}},
        {t(u"rjb"), {}, {}, {}, gameExtras},
        {t(u"sjgl"), {}, {}, {}, dataManagementExtras},
        {t(u"jmpf"), {}, {}, {}, skinChooserExtras},
        {t(u"zddr"), {}, {}, {}, billImportExtras},
    };
}

void decorate(QPainter& p, const Theme& theme, const Decoration& decoration)
{
    for (const QRectF& area : decoration.panels)
        PageParts::panel(p, theme, area);
    for (const Heading& heading : decoration.headings)
        PageParts::heading(p, theme, heading);
    for (const GroupHeading& group : decoration.groups)
        PageParts::smallHeading(p, theme, group.at, group.text);
    if (decoration.extra)
        decoration.extra(p, theme);
}

} // namespace

QImage pageBackground(const Theme& theme, const PageFaces::PageFace& face)
{
    const QString name = face.pictureName.toString();
    for (const Decoration& decoration : decorations()) {
        if (decoration.picture == name)
            return PageParts::composePage(theme, face,
                                          [&](QPainter& p) { decorate(p, theme, decoration); });
    }
    qFatal("vormel-skingen: no drawing for the page picture \"%s\"", qPrintable(name));
}
