#include "apptest.h"

#include "helpdocument.h"
#include "mainwindow.h"
#include "pagefaces.h"
#include "skinlibrary.h"
#include "ui/clickarea.h"
#include "ui/page.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

// The guides the build puts in the program folder, read as a user's browser would find
// them, against the navigation bar and the pages the window really opens.
namespace {

QDir programFolder()
{
    return QDir(QCoreApplication::applicationDirPath());
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A heading of the guide with what follows it up to the next heading. The navigation
// bar's buttons are the h2 headings of class "bar", their pages the h3 headings of
// class "page" below them.
struct Section
{
    int level;
    bool marked;
    QString title;
    QString body;
};

std::vector<Section> sectionsOf(const QString& html)
{
    static const QRegularExpression heading(QStringLiteral(R"re(<h([23])([^>]*)>(.*?)</h\1>)re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    std::vector<Section> sections;
    qsizetype bodyStart = -1;
    for (const QRegularExpressionMatch& match : heading.globalMatch(html)) {
        if (!sections.empty())
            sections.back().body = html.mid(bodyStart, match.capturedStart() - bodyStart);
        const int level = match.captured(1).toInt();
        const QString mark =
            level == 2 ? QStringLiteral("class=\"bar\"") : QStringLiteral("class=\"page\"");
        sections.push_back({level, match.captured(2).contains(mark), match.captured(3), {}});
        bodyStart = match.capturedEnd();
    }
    if (!sections.empty())
        sections.back().body = html.mid(bodyStart);
    return sections;
}

QStringList picturesIn(const QString& html)
{
    static const QRegularExpression image(QStringLiteral(R"re(<img[^>]*\ssrc="([^"]+)")re"));
    QStringList pictures;
    for (const QRegularExpressionMatch& match : image.globalMatch(html))
        pictures << match.captured(1);
    return pictures;
}

// The tour's picture of the page a module number opens: "05_Tzcfl.jpg".
QString tourPicture(int moduleNumber)
{
    return QStringLiteral("%1_%2.jpg")
        .arg(moduleNumber, 2, 10, QLatin1Char('0'))
        .arg(pageClassName(pageClassForModule(moduleNumber)));
}

// The bar's button and the pages its section describes, each with the pictures shown.
struct BarSection
{
    QString title;
    QStringList pictures;
    std::vector<std::pair<QString, QStringList>> pages;
};

std::vector<BarSection> barSectionsOf(const QString& html)
{
    std::vector<BarSection> bars;
    for (const Section& section : sectionsOf(html)) {
        if (section.level == 2 && section.marked)
            bars.push_back({section.title, picturesIn(section.body), {}});
        else if (section.level == 2)
            bars.push_back({});
        else if (section.marked && !bars.empty())
            bars.back().pages.emplace_back(section.title, picturesIn(section.body));
    }
    std::erase_if(bars, [](const BarSection& bar) { return bar.title.isEmpty(); });
    return bars;
}

class Help : public AppTest
{
protected:
    const QString guide = HelpDocument::pathFor(QString::fromLatin1(SkinLibrary::DefaultSkin),
                                                programFolder().path());
};

} // namespace

TEST_F(Help, TheGuideNamesTheNavigationBarsButtonsInItsOrder)
{
    QStringList buttons;
    for (const PageFaces::FrameButton& button : PageFaces::navigationButtons())
        buttons << button.caption.toString();
    QStringList titles;
    for (const BarSection& bar : barSectionsOf(readText(guide)))
        titles << bar.title;
    EXPECT_EQ(titles.join(u' ').toStdString(), buttons.join(u' ').toStdString())
        << guide.toStdString();
}

// Under each button the pages of its side tabs, top to bottom and named as the tabs are,
// each with the tour's picture of it; a button without side tabs shows its own page.
TEST_F(Help, EachButtonsPagesAreDescribedWithTheirPictures)
{
    const std::vector<BarSection> bars = barSectionsOf(readText(guide));
    TForm1 window{QString()};
    ASSERT_EQ(bars.size(), size_t(window.navigationButtons.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(bars[i].title.toStdString());
        QTest::mouseClick(window.navigationButtons[qsizetype(i)], Qt::LeftButton);
        const Page* page = window.PnlShow->findChild<Page*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(page);
        const PageFaces::PageFace* face = PageFaces::findPageFace(page->skinName());
        ASSERT_TRUE(face);
        if (face->tabs.empty()) {
            EXPECT_TRUE(bars[i].pages.empty());
            EXPECT_TRUE(bars[i].pictures.contains(tourPicture(face->module)));
            continue;
        }
        ASSERT_EQ(bars[i].pages.size(), face->tabs.size());
        for (size_t t = 0; t < face->tabs.size(); ++t) {
            const auto& [name, pictures] = bars[i].pages[t];
            EXPECT_EQ(name.toStdString(), face->tabs[t].caption.toString().toStdString());
            EXPECT_TRUE(pictures.contains(tourPicture(face->tabs[t].module)))
                << name.toStdString() << ": " << pictures.join(u' ').toStdString();
        }
    }
}

// Every skin library in the program folder has its own guide, and every picture a guide
// shows is there beside it and can be decoded.
TEST_F(Help, EverySkinHasAGuideWithEveryPictureItShows)
{
    const QStringList skins = programFolder().entryList({QStringLiteral("pskinbag*.dll")});
    ASSERT_FALSE(skins.isEmpty());
    for (const QString& skin : skins) {
        SCOPED_TRACE(skin.toStdString());
        const QString path = HelpDocument::pathFor(skin, programFolder().path());
        const QDir folder = QFileInfo(path).dir();
        EXPECT_EQ(folder.dirName(), QFileInfo(skin).completeBaseName());
        const QStringList pictures = picturesIn(readText(path));
        ASSERT_FALSE(pictures.isEmpty()) << path.toStdString();
        for (const QString& picture : pictures)
            EXPECT_FALSE(QImage(folder.filePath(picture)).isNull()) << picture.toStdString();
    }
}

// The guide's own links lead to places in it.
TEST_F(Help, EveryLinkWithinTheGuideHasItsPlace)
{
    const QString html = readText(guide);
    static const QRegularExpression link(QStringLiteral(R"re(href="#([^"]+)")re"));
    int links = 0;
    for (const QRegularExpressionMatch& match : link.globalMatch(html)) {
        ++links;
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(match.captured(1))))
            << match.captured(1).toStdString();
    }
    EXPECT_GT(links, 0);
}
