#include "noticepicture.h"

#include "draw.h"
#include "fonts.h"
#include "pagefaces.h"
#include "pageparts.h"
#include "theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr QRectF NoticeCard(24, 22, 924, 458);

// The fourth clause is two adjacent literals, which the compiler joins into one string.
const char16_t* const Clauses[] = {
    u"本软件的著作权归 Vormel 开发团队所有，受著作权法及相关国际条约保护。",
    u"本软件供家庭和个人记账理财使用；未经书面许可，不得出售、出租或用于其他商业用途。",
    u"不得对本软件进行反向工程、反编译或反汇编，不得修改或删除软件中的版权信息。",
    u"账本保存在本机的数据库文件中，请定期备份；因误操作或硬件故障造成的数据损失，"
    u"开发者不承担责任。",
    u"安装和使用本软件，即表示您已阅读并同意以上条款。",
};

void noticeHeader(QPainter& p, const Theme& theme)
{
    Draw::emblem(p, theme, QRectF(300, 50, 48, 48));
    Draw::text(p, QRectF(360, 46, 400, 36), QStringLiteral("版权声明"),
               titleFont(theme, 28, QFont::Bold), theme.title);
    Draw::text(p, QRectF(362, 80, 400, 20), QStringLiteral("Vormel家庭理财软件　版本 31"),
               titleFont(theme, 13), theme.muted);
    // The classic look gets a 9-high fret band. Other looks get a 2-pixel line that fades in from
    // transparent at the left to full primary at the right.
    if (theme.classic())
        Draw::fretBand(p, QRectF(90, 114, 792, 9), Draw::withAlpha(theme.primary, 150));
    else
        Draw::horizontalGradient(p, QRectF(90, 116, 792, 2), Draw::withAlpha(theme.primary, 0),
                                 theme.primary);
}

void clauses(QPainter& p, const Theme& theme)
{
    const QFont font = titleFont(theme, 15);
    qreal y = 146;
    int number = 1;
    for (const char16_t* clause : Clauses) {
        const QRectF marker(110, y + 1, 22, 22);
        // A radius of 11 on the 22-pixel marker makes a circle. The classic radius of 2 gives a
        // nearly square marker.
        Draw::roundedBox(p, marker, theme.primary, Qt::transparent, theme.classic() ? 2 : 11);
        Draw::text(p, marker, QString::number(number++), sansFont(12, QFont::Bold),
                   theme.classic() ? theme.card : QColor(Qt::white), Qt::AlignCenter);
        const QRectF body(146, y, 740, 52);
        Draw::text(p, body, QString::fromUtf16(clause), font, theme.text,
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        // The height is measured with the same rectangle, font and wrap flag used for drawing, so
        // the advance follows the drawn lines. For example, a height of 40 moves y from 146 to
        // 204, which includes the 18-pixel gap.
        y += QFontMetricsF(font)
                 .boundingRect(body, Qt::TextWordWrap, QString::fromUtf16(clause))
                 .height() +
             18;
    }
}

void closing(QPainter& p, const Theme& theme)
{
    Draw::text(p, QRectF(90, 408, 792, 24),
               QStringLiteral("感谢您选择 Vormel家庭理财软件，祝您家庭和睦、生活美满！"),
               titleFont(theme, 14, QFont::Bold), theme.title, Qt::AlignHCenter | Qt::AlignVCenter);
    Draw::text(p, QRectF(90, 436, 792, 20), QStringLiteral("Vormel 开发团队"), titleFont(theme, 12),
               theme.muted, Qt::AlignRight | Qt::AlignVCenter);
    if (theme.classic()) {
        // A red seal beside the signature.
        const QRectF seal(890 - 44, 388, 40, 40);
        Draw::roundedBox(p, seal, Draw::withAlpha(theme.primary, 220), Qt::transparent, 3);
        Draw::roundedBox(p, seal.adjusted(3, 3, -3, -3), Qt::transparent, theme.card, 2);
        Draw::text(p, seal.adjusted(0, 0, 0, -20), QStringLiteral("理财"),
                   serifFont(13, QFont::Bold), theme.card, Qt::AlignCenter);
        Draw::text(p, seal.adjusted(0, 18, 0, 0), QStringLiteral("之印"),
                   serifFont(13, QFont::Bold), theme.card, Qt::AlignCenter);
    }
}

} // namespace

QImage noticePicture(const Theme& theme)
{
    const PageFaces::PageFace* face = PageFaces::findPageFace(u"hzgy");
    Q_ASSERT(face);
    QImage image = Draw::canvas(face->size);
    QPainter p(&image);
    PageParts::backdrop(p, theme, face->size);
    PageParts::card(p, theme, NoticeCard);
    noticeHeader(p, theme);
    clauses(p, theme);
    closing(p, theme);
    return image;
}
