/*
 * Holds the demo family's fixed data as constexpr tables: income and expense majors with their
 * minor categories, plus word lists for loans, diary lines and weather. Each DemoMinor row gives,
 * in order, its name, quick code, everyday weight, low/usual/high amount in yuan, cent step,
 * payment kind, extra members, the scaled flag and its remarks. The accessors return spans over
 * these static arrays, so callers never own or copy them. The generator looks several rows up by
 * their exact name and throws when one is missing, so renaming a row can stop demo generation.
 */
#include "democatalog.h"

namespace {

using P = Payment;

// ---- income -----------------------------------------------------------------------

constexpr DemoMinor salaryIncome[] = {
    {"工资", "gz", 0, 0, 0, 0, 1, P::Bank, ParentsOnly, false, ""},
    {"奖金", "jj", 3, 500, 1500, 6000, 100, P::Bank, ParentsOnly, true,
     "季度奖|项目奖金|绩效奖|全勤奖"},
    {"加班费", "jbf", 3, 100, 300, 1200, 1, P::Bank, ParentsOnly, true, "周末加班|节假日加班|"},
    {"年终奖", "nzj", 0, 0, 0, 0, 100, P::Bank, ParentsOnly, false, "年终奖金"},
};

// Interest has an everyday weight of 6 for small amounts between 0.3 and 12 yuan. The quarterly
// interest records are made separately by the generator. A step of 1 keeps exact cents.
constexpr DemoMinor investmentIncome[] = {
    {"利息", "lx", 6, 0.3, 2, 12, 1, P::Alipay, ParentsOnly, false,
     "余额宝收益|零钱通收益|定期利息"},
    {"股票", "gp", 2, 50, 500, 8000, 1, P::Bank, ParentsOnly, true,
     "卖出分红|股票止盈|打新中签|现金分红"},
    {"基金", "jj", 2, 10, 150, 3000, 1, P::Alipay, ParentsOnly, true, "基金赎回|定投收益|"},
    {"理财", "lc", 1, 100, 600, 5000, 1, P::Bank, ParentsOnly, true, "银行理财到期|结构性存款到期"},
};

// The red-packet row's name is compared by the generator to give some records lucky amounts. The
// gift row's step of 10000 cents makes every gift a whole hundred yuan. A trailing '|' adds an
// empty piece, which counts as one more "no remark" choice.
constexpr DemoMinor otherIncome[] = {
    {"红包", "hb", 10, 0.5, 8.88, 200, 1, P::Wechat, AlsoChild | AlsoElder, false,
     "微信红包|群红包|压岁钱|生日红包|"},
    {"礼金", "lj", 1, 200, 600, 3000, 10000, P::Cash, ParentsOnly, false,
     "满月酒礼金|乔迁礼金|生日礼金"},
    {"报销", "bx", 2, 30, 300, 3000, 1, P::Bank, ParentsOnly, true,
     "差旅报销|医保报销|餐费报销|交通费报销"},
    {"兼职", "jz", 1.5, 200, 800, 5000, 100, P::Alipay, ParentsOnly, true,
     "翻译稿费|家教|设计私活|周末兼职"},
    {"二手转让", "eszr", 1, 20, 150, 2000, 100, P::Alipay, ParentsOnly, true,
     "闲鱼卖旧手机|旧书转让|婴儿车转让|"},
};

// The order of majors here decides the order of the category ids written and the major index each
// minor carries.
constexpr DemoMajor incomeTree[] = {
    {"工资收入", "gzsr", salaryIncome},
    {"投资收益", "tzsy", investmentIncome},
    {"其他收入", "qtsr", otherIncome},
};

// ---- expense ----------------------------------------------------------------------

constexpr DemoMinor food[] = {
    {"早餐", "zc", 10, 3, 8, 30, 50, P::Daily, AlsoChild | AlsoElder, false,
     "包子豆浆|煎饼果子|楼下早餐店|牛奶面包|"},
    {"午餐", "wc", 12, 12, 25, 90, 50, P::Daily, AlsoChild, false,
     "公司食堂|和同事吃面|盖浇饭|麻辣烫|沙县小吃|"},
    {"晚餐", "wc", 6, 15, 45, 260, 1, P::Daily, ParentsOnly, false, "家附近小馆子|火锅|烧烤|"},
    {"买菜", "mc", 10, 10, 45, 220, 1, P::Daily, AlsoElder, false,
     "菜市场|超市买菜|盒马|叮咚买菜|"},
    {"水果", "sg", 5, 8, 28, 120, 1, P::Daily, AlsoElder, false, "苹果|西瓜|草莓|车厘子|香蕉|"},
    {"零食", "ls", 4, 3, 15, 80, 50, P::Daily, AlsoChild, false, "薯片|便利店|"},
    {"饮料", "yl", 5, 3, 12, 40, 50, P::Daily, AlsoChild, false, "奶茶|咖啡|矿泉水|"},
    {"外卖", "wm", 6, 15, 35, 150, 1, P::Online, ParentsOnly, false, "美团外卖|饿了么|"},
    {"聚餐", "jc", 1.5, 100, 350, 1800, 100, P::Card, ParentsOnly, false,
     "同学聚会|部门聚餐|家庭聚餐|"},
};

// An empty remarks string splits into a single "none" piece, so the first row never gets a remark.
constexpr DemoMinor transport[] = {
    {"公交地铁", "gjdt", 8, 2, 4, 12, 100, P::Daily, AlsoChild, false, ""},
    {"打车", "dc", 3, 10, 25, 150, 1, P::Online, ParentsOnly, false, "滴滴|加班打车|去机场|"},
    {"加油", "jy", 1.5, 150, 300, 500, 100, P::Card, ParentsOnly, false, "中石化|中石油|加满"},
    {"停车费", "tcf", 2, 5, 10, 60, 100, P::Daily, ParentsOnly, false, "商场停车|医院停车|"},
    {"火车票", "hcp", 0.3, 50, 300, 1200, 50, P::Online, ParentsOnly, false,
     "回老家|出差|国庆出游"},
    {"机票", "jp", 0.15, 400, 1200, 4000, 100, P::Card, ParentsOnly, false,
     "出差|春节回家|暑假旅行"},
    {"车辆保养", "clby", 0.1, 300, 800, 3000, 100, P::Card, ParentsOnly, false,
     "小保养|换轮胎|洗车年卡"},
};

// Every weight is 0, so no everyday record ever lands here. These categories are filled only by
// the generator's recurring records, which compute their own amounts and ignore this row's amount
// fields.
constexpr DemoMinor housing[] = {
    {"房贷", "fd", 0, 0, 0, 0, 1, P::Bank, ParentsOnly, false, "按揭月供"},
    {"物业费", "wyf", 0, 0, 0, 0, 1, P::Alipay, ParentsOnly, false, "季度物业费"},
    {"水费", "sf", 0, 0, 0, 0, 10, P::Alipay, ParentsOnly, false, ""},
    {"电费", "df", 0, 0, 0, 0, 1, P::Alipay, ParentsOnly, false, "国家电网|"},
    {"燃气费", "rqf", 0, 0, 0, 0, 1, P::Alipay, ParentsOnly, false, ""},
    {"网费", "wf", 0, 0, 0, 0, 100, P::Alipay, ParentsOnly, false, "宽带包月"},
    {"话费", "hf", 0, 0, 0, 0, 100, P::Wechat, ParentsOnly, false, "手机充值|"},
};

// Weights are relative to the sum over all expense minors. For example, 0.04 makes appliances a
// rare draw next to a weight of 10 for breakfast.
constexpr DemoMinor shopping[] = {
    {"服装", "fz", 1.5, 50, 220, 1500, 100, P::Online, AlsoChild, false,
     "淘宝|商场打折|换季衣服|童装|"},
    {"日用品", "ryp", 5, 5, 30, 200, 1, P::Daily, AlsoElder, false, "洗衣液|纸巾|牙膏|超市|"},
    {"数码", "sm", 0.3, 100, 800, 8000, 100, P::Card, ParentsOnly, false,
     "京东|耳机|充电器|新手机"},
    {"家电", "jd", 0.04, 200, 1500, 10000, 100, P::Card, ParentsOnly, false,
     "空气净化器|洗碗机|电饭煲"},
    {"化妆品", "hzp", 0.8, 50, 200, 1000, 100, P::Online, ParentsOnly, false, "护肤品|面膜|口红|"},
};

// The hospital row's weight of 0.01 with a top amount of 30000 yuan gives occasional very large
// expenses.
constexpr DemoMinor medical[] = {
    {"门诊", "mz", 0.5, 20, 100, 800, 1, P::Daily, AlsoChild | AlsoElder, false,
     "儿童医院|社区医院|挂号|"},
    {"药品", "yp", 1, 10, 50, 300, 1, P::Daily, AlsoElder, false, "感冒药|药店|维生素|"},
    {"住院", "zy", 0.01, 1000, 5000, 30000, 1, P::Bank, AlsoChild | AlsoElder, false,
     "住院押金|手术费"},
    {"体检", "tj", 0.05, 200, 600, 2000, 100, P::Online, AlsoElder, false, "年度体检|"},
};

// The first row has weight 0, so tuition appears only as the twice-yearly recurring record.
constexpr DemoMinor education[] = {
    {"学费", "xf", 0, 0, 0, 0, 100, P::Bank, ParentsOnly, false, "学期学费"},
    {"培训班", "pxb", 0.4, 200, 600, 2000, 100, P::Online, ParentsOnly, false,
     "英语班|钢琴课|游泳课|编程课"},
    {"书籍", "sj", 1, 20, 50, 300, 1, P::Online, AlsoChild, false, "当当|绘本|教辅|"},
    {"文具", "wj", 1, 2, 15, 80, 50, P::Daily, AlsoChild, false, "作业本|铅笔|"},
};

// Travel is rare (weight 0.03) but reaches 20000 yuan.
constexpr DemoMinor leisure[] = {
    {"电影", "dy", 1, 30, 80, 200, 1, P::Online, ParentsOnly, false, "万达影城|周末看电影|"},
    {"旅游", "ly", 0.03, 500, 3000, 20000, 100, P::Card, ParentsOnly, false,
     "三亚|云南|周边游|国庆出游"},
    {"健身", "js", 0.5, 30, 100, 500, 100, P::Online, ParentsOnly, false, "游泳|健身房|羽毛球场"},
    {"游戏", "yx", 0.7, 6, 30, 328, 100, P::Online, AlsoChild, false, "游戏充值|"},
};

// The last row's name is also matched for lucky amounts. Rows with step 10000 always come out in
// whole hundreds of yuan.
constexpr DemoMinor favours[] = {
    {"送礼", "sl", 0.4, 100, 300, 2000, 100, P::Card, ParentsOnly, false,
     "中秋月饼|春节年货|教师节|"},
    {"请客", "qk", 0.5, 100, 400, 2000, 100, P::Card, ParentsOnly, false, "请同事吃饭|朋友来访"},
    {"孝敬父母", "xjfm", 0.2, 500, 1000, 5000, 10000, P::Bank, ParentsOnly, false,
     "给爸妈的生活费|春节红包"},
    {"份子钱", "fzq", 0.3, 200, 600, 2000, 10000, P::Cash, ParentsOnly, false,
     "同事婚礼|表弟结婚|满月酒"},
    {"发红包", "fhb", 1, 1, 20, 200, 1, P::Wechat, ParentsOnly, false, "群红包|拜年红包|"},
};

// Budget rows follow this order of majors. Plan lookups find the food and education majors here by
// exact name.
constexpr DemoMajor expenseTree[] = {
    {"餐饮", "cy", food},     {"交通", "jt", transport}, {"居住", "jz", housing},
    {"购物", "gw", shopping}, {"医疗", "yl", medical},   {"教育", "jy", education},
    {"娱乐", "yl", leisure},  {"人情", "rq", favours},
};

// One partner is picked for each loan, borrowed or lent.
constexpr const char* loanPartners[] = {"大舅", "二姨", "表哥", "张伟", "李强",
                                        "王芳", "刘洋", "陈静", "小姨", "老同学赵磊"};
// An empty entry is written as an empty remark text on the loan row.
constexpr const char* borrowReasons[] = {"买车周转", "装修借款", "首付差额",
                                         "临时周转", "",         "孩子择校费"};
constexpr const char* lendReasons[] = {"朋友急用", "同事周转", "亲戚看病", "", "借给表弟创业"};
// One doing is picked for each diary entry and placed into the sentence.
constexpr const char* diaryDoings[] = {
    "带孩子去公园放风筝", "全家去超市采购", "在家大扫除", "陪爸妈吃饭",         "加班到很晚",
    "和孩子一起做作业",   "去图书馆看书",   "周末爬山",   "整理了这个月的账目", "参加同学聚会",
    "给孩子开家长会",     "在家包饺子",     "去医院复查", "逛了家具城",
};
// The empty entry makes the generator write the shorter diary sentence without a feeling.
constexpr const char* diaryFeelings[] = {
    "挺开心的",     "有点累",   "这个月花得有点多，下个月要节省",
    "收获很多",     "心情不错", "天气太热了",
    "要开始存钱了", "",
};
// The generator replaces the snow entry with a clear day outside December to February.
constexpr const char* weather[] = {"晴", "多云", "阴", "小雨", "大雨", "雪"};

} // namespace

// Spans refer to the static arrays above, so they stay valid for the whole run.
std::span<const DemoMajor> demoIncomeCategories()
{
    return incomeTree;
}

std::span<const DemoMajor> demoExpenseCategories()
{
    return expenseTree;
}

std::span<const char* const> demoLoanPartners()
{
    return loanPartners;
}

std::span<const char* const> demoBorrowReasons()
{
    return borrowReasons;
}

std::span<const char* const> demoLendReasons()
{
    return lendReasons;
}

std::span<const char* const> demoDiaryDoings()
{
    return diaryDoings;
}

std::span<const char* const> demoDiaryFeelings()
{
    return diaryFeelings;
}

std::span<const char* const> demoWeather()
{
    return weather;
}
