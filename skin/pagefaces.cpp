/*
 * Holds one compile-time table of page backgrounds, side tabs, drawn captions and frame buttons,
 * and hands it out as spans. Small constexpr helpers build each entry: tab() looks its caption up
 * by module number, label() and button() fix a caption's kind and size, and face() gathers a
 * page's picture, class, module, design size, tabs and captions. The pages of one group share or
 * closely mirror a three-tab array, so the sibling tabs keep their places across the group. All
 * the data has static storage, so the spans and the pointers handed out stay valid for the whole
 * run.
 */
#include "pagefaces.h"

#include <array>

namespace PageFaces {
namespace {

// What a side tab says: the page it leads to.
constexpr QStringView moduleCaption(int module)
{
    // Only the numbers that have a page tab get a caption; any other number gives an empty view.
    // The literals have static storage, so the returned views never dangle.
    switch (module) {
    case 1:
        return u"收入记账";
    case 2:
        return u"支出记账";
    case 3:
        return u"流水报表";
    case 4:
        return u"收入分类";
    case 5:
        return u"支出分类";
    case 6:
        return u"分类报表";
    case 7:
        return u"账户管理";
    case 8:
        return u"账户转账";
    case 9:
        return u"账户报表";
    case 10:
        return u"借入管理";
    case 11:
        return u"借出管理";
    case 12:
        return u"债务报表";
    case 13:
        return u"预算管理";
    case 14:
        return u"收入计划";
    case 15:
        return u"支出计划";
    case 16:
        return u"家庭成员";
    case 17:
        return u"日常报表";
    case 18:
        return u"对比报表";
    case 19:
        return u"万年历";
    case 20:
        return u"我的日记";
    case 21:
        return u"休闲游戏";
    case 23:
        return u"数据管理";
    case 24:
        return u"界面皮肤";
    case 25:
        return u"账单导入";
    default:
        return {};
    }
}

// The caption is always the page name for `module`, even on a page's own tab; isCurrent tells that
// tab apart by its module alone. For example, tab(928, 24, 33, 97, 1) is the tab for module 1
// whatever page shows it.
constexpr SideTab tab(int left, int top, int width, int height, int module)
{
    return SideTab{QRect(left, top, width, height), moduleCaption(module), module};
}

// The sibling tabs sit where each page's layout puts its click areas. A page's own tab
// takes the place its siblings give it, so the three tabs of a group stay put while the
// user moves between its pages.
constexpr std::array IncomeEntryTabs{tab(928, 24, 33, 97, 1), tab(928, 128, 33, 89, 2),
                                     tab(928, 240, 33, 89, 3)};
// The three entry and report pages each get their own array because the rectangles differ
// slightly: the second tab is 89 high on the income page and 97 here, while the modules stay 1, 2
// and 3.
constexpr std::array ExpenseEntryTabs{tab(928, 24, 33, 97, 1), tab(928, 128, 33, 97, 2),
                                      tab(928, 232, 33, 97, 3)};
// The first tab starts one pixel further left than on the two sibling pages.
constexpr std::array FlowReportTabs{tab(927, 25, 33, 97, 1), tab(928, 128, 33, 97, 2),
                                    tab(928, 232, 33, 97, 3)};

// All three category pages (modules 4, 5 and 6) use this one array, because their tab positions
// agree.
constexpr std::array CategoryTabs{tab(928, 32, 33, 81, 4), tab(928, 136, 33, 81, 5),
                                  tab(928, 240, 33, 81, 6)};

// Shared by modules 7 and 8; the account report has its own array because its second tab sits at
// 134.
constexpr std::array AccountEditTabs{tab(928, 32, 33, 81, 7), tab(928, 136, 33, 81, 8),
                                     tab(927, 238, 34, 89, 9)};
constexpr std::array AccountReportTabs{tab(927, 25, 33, 97, 7), tab(928, 134, 33, 89, 8),
                                       tab(927, 238, 34, 89, 9)};

// Shared by modules 10 and 11.
constexpr std::array LedgerTabs{tab(927, 25, 33, 97, 10), tab(927, 129, 33, 97, 11),
                                tab(928, 235, 33, 89, 12)};
// Differs from the ledger tabs only in the second tab, at 131 and 89 high.
constexpr std::array DebtReportTabs{tab(927, 25, 33, 97, 10), tab(928, 131, 33, 89, 11),
                                    tab(928, 235, 33, 89, 12)};

// Shared by modules 13 and 14; module 15 has its own array.
constexpr std::array BudgetTabs{tab(927, 25, 33, 97, 13), tab(927, 129, 33, 97, 14),
                                tab(928, 232, 33, 97, 15)};
constexpr std::array ExpensePlanTabs{tab(927, 25, 33, 97, 13), tab(928, 128, 33, 97, 14),
                                     tab(928, 232, 33, 97, 15)};

// Modules 16, 17 and 18 each have their own array, which differ only in the second and third tabs.
constexpr std::array FamilyTabs{tab(927, 25, 33, 97, 16), tab(927, 129, 33, 97, 17),
                                tab(928, 235, 33, 89, 18)};
constexpr std::array DailyReportTabs{tab(927, 25, 33, 97, 16), tab(927, 129, 33, 97, 17),
                                     tab(928, 232, 33, 97, 18)};
constexpr std::array ComparisonTabs{tab(927, 25, 33, 97, 16), tab(928, 128, 33, 97, 17),
                                    tab(928, 232, 33, 97, 18)};

// Shared by the calendar and diary pages, modules 19 and 20.
constexpr std::array ToolTabs{tab(928, 24, 33, 97, 19), tab(928, 128, 33, 97, 20),
                              tab(928, 232, 33, 97, 21)};
// On the games page its own tab switches between the two games, and says so.
constexpr std::array GameTabs{tab(928, 24, 33, 97, 19), tab(928, 128, 33, 97, 20),
                              SideTab{QRect(928, 232, 33, 97), u"切换游戏", 21}};

// The second tab starts 8 pixels further left and is 41 wide: 920 + 41 = 961 = 928 + 33, so its
// right edge lines up with the others.
constexpr std::array SystemTabs{tab(928, 24, 33, 97, 23), tab(920, 128, 41, 97, 24),
                                tab(928, 232, 33, 97, 25)};

// Every label is 16 pixels high; only the position, the width and the text vary.
constexpr Caption label(int left, int top, int width, QStringView text)
{
    return Caption{QRect(left, top, width, 16), text, Caption::Kind::Label};
}

// Buttons take their height from the caller, because the home page's chart buttons are 41 high.
constexpr Caption button(int left, int top, int width, int height, QStringView text)
{
    return Caption{QRect(left, top, width, height), text, Caption::Kind::Button};
}

// The home page: the captions of its nine figures, to the left of their value labels,
// and the faces of the six chart buttons (`Image2` to `Image7`).
constexpr std::array HomeCaptions{
    label(496, 88, 76, u"本月收入"),        label(738, 81, 72, u"上月收入"),
    label(496, 158, 76, u"本月支出"),       label(738, 150, 72, u"上月支出"),
    label(496, 235, 72, u"累计收入"),       label(496, 281, 72, u"累计支出"),
    label(738, 239, 58, u"借入未还"),       label(738, 287, 60, u"借出未收"),
    label(740, 345, 72, u"账户总余额"),     button(45, 425, 136, 41, u"账户余额"),
    button(192, 425, 139, 41, u"月度收入"), button(341, 425, 139, 41, u"月度支出"),
    button(491, 425, 139, 41, u"收入分类"), button(640, 426, 139, 41, u"支出分类"),
    button(788, 425, 139, 41, u"成员收支"),
};

// The account report: the captions of its four figures, left of the value labels.
constexpr std::array AccountReportCaptions{
    label(40, 72, 100, u"账户余额："),
    label(40, 120, 100, u"借入未还："),
    label(40, 172, 100, u"借出未收："),
    label(40, 221, 100, u"当前资产："),
};

// Captions default to empty, for pages whose background has no drawn controls.
constexpr PageFace face(QStringView picture, QStringView pageClass, int module, QSize size,
                        std::span<const SideTab> tabs, std::span<const Caption> captions = {})
{
    return PageFace{picture, pageClass, module, size, tabs, captions};
}

// pageFaces hands the pages out in this order. The class name is not always "T" plus the picture
// name ("jrgl" has "Tjrjc"). The picture names here are all different, so findPageFace's first
// match is the only one.
constexpr std::array Faces{
    face(u"main_bg", u"Tf_main", 0, QSize(992, 508), {}, HomeCaptions),
    face(u"srjz", u"Tsrjz", 1, QSize(977, 495), IncomeEntryTabs),
    face(u"zcjz", u"Tzcjz", 2, QSize(976, 495), ExpenseEntryTabs),
    face(u"lsbb", u"Tlsbb", 3, QSize(982, 502), FlowReportTabs),
    face(u"srfl", u"Tsrfl", 4, QSize(978, 491), CategoryTabs),
    face(u"zcfl", u"Tzcfl", 5, QSize(1021, 512), CategoryTabs),
    face(u"flbb", u"Tflbb", 6, QSize(1024, 515), CategoryTabs),
    face(u"zhgl", u"Tzhgl", 7, QSize(979, 497), AccountEditTabs),
    face(u"zhzz", u"Tzhzz", 8, QSize(999, 498), AccountEditTabs),
    face(u"zhbb", u"Tzhbb", 9, QSize(978, 496), AccountReportTabs, AccountReportCaptions),
    face(u"jrgl", u"Tjrjc", 10, QSize(983, 498), LedgerTabs),
    face(u"jcgl", u"Tjcgl", 11, QSize(987, 511), LedgerTabs),
    face(u"zqbb", u"Tzqbb", 12, QSize(982, 491), DebtReportTabs),
    face(u"ysgl", u"Tysgl", 13, QSize(983, 503), BudgetTabs),
    face(u"szjh", u"Tszjh", 14, QSize(988, 500), BudgetTabs),
    face(u"jhfx", u"Tjhfx", 15, QSize(969, 483), ExpensePlanTabs),
    face(u"jtcy", u"Tjtcy", 16, QSize(991, 512), FamilyTabs),
    face(u"cybb", u"Trybb", 17, QSize(979, 493), DailyReportTabs),
    face(u"fxbb", u"Tdcbb", 18, QSize(1004, 502), ComparisonTabs),
    face(u"wnl", u"Twnl", 19, QSize(977, 496), ToolTabs),
    face(u"wdrj", u"Twdrj", 20, QSize(985, 512), ToolTabs),
    face(u"rjb", u"Tgame", 21, QSize(981, 494), GameTabs),
    face(u"sjgl", u"Tsjgl", 23, QSize(1015, 536), SystemTabs),
    face(u"jmpf", u"Tjmpf", 24, QSize(1030, 531), SystemTabs),
    face(u"zddr", u"Tzddr", 25, QSize(972, 486), SystemTabs),
    face(u"hzgy", u"Thzgy", NoModule, QSize(998, 538), {}),
};

// The banner's window buttons; the minimise button is a little lower and flatter.
constexpr std::array BannerButtons{
    FrameButton{QRect(816, 4, 33, 25), u"使用帮助", {}},
    FrameButton{QRect(856, 4, 33, 25), u"菜单", {}},
    FrameButton{QRect(896, 5, 33, 21), u"最小化", {}},
    FrameButton{QRect(936, 4, 33, 25), u"关闭", {}},
};

// The nine page buttons, centred in the 34 pixels of the bar.
constexpr FrameButton pageButton(int left, QStringView caption, QStringView barPicture)
{
    // A 25-pixel button at top 4 in the 34-pixel bar leaves 4 pixels above and 5 below.
    return FrameButton{QRect(left, 4, 89, 25), caption, barPicture};
}

// The bar pictures run from "f_1" to "f_9", from left to right in button order.
constexpr std::array NavigationButtons{
    pageButton(87, u"首页", u"f_1"),      pageButton(178, u"日常记账", u"f_2"),
    pageButton(276, u"收支分类", u"f_3"), pageButton(372, u"账户管理", u"f_4"),
    pageButton(469, u"借贷管理", u"f_5"), pageButton(566, u"预算计划", u"f_6"),
    pageButton(664, u"家庭成员", u"f_7"), pageButton(759, u"个人工具", u"f_8"),
    pageButton(855, u"数据管理", u"f_9"),
};

} // namespace

// The returned span views the static array; nothing is copied.
std::span<const PageFace> pageFaces()
{
    return Faces;
}

// A linear search on exact code-unit equality, so case matters. The result points into the static
// table, lives for the whole run and must not be freed.
const PageFace* findPageFace(QStringView pictureName)
{
    for (const PageFace& face : Faces) {
        if (face.pictureName == pictureName)
            return &face;
    }
    return nullptr;
}

// Views the static array, left to right.
std::span<const FrameButton> bannerButtons()
{
    return BannerButtons;
}

// Views the static array, in bar order.
std::span<const FrameButton> navigationButtons()
{
    return NavigationButtons;
}

} // namespace PageFaces
