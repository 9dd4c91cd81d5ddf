/*
 * Checks the stored pictures: every entry of storedPictureSizes() decodes to its listed size,
 * neighbouring star levels and the first two skin previews are different pictures, skins 3 to 6
 * share one preview path, requests outside the stored set yield empty results, and the blank
 * decoration is white where sampled.
 */
#include "jpegdecoder.h"
#include "picturesizes.h"
#include "storedpictures.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredPictures, EachDecodesAtItsSize)
{
    // Each path is decoded from its stored bytes, so a picture whose bytes are missing or whose
    // dimensions changed fails here with its path printed.
    for (const auto& [path, size] : storedPictureSizes())
        EXPECT_EQ(decodeJpeg(StoredPictures::bytes(path)).size(), size) << path.toStdString();
}

TEST(StoredPictures, StarLevelsAndPreviewsAreDistinctPictures)
{
    // Only neighbouring levels are compared (1 with 2, up to 4 with 5), so levels 1 and 3 could
    // still be the same picture.
    for (int stars = 1; stars < 5; ++stars)
        EXPECT_NE(StoredPictures::bytes(StoredPictures::starLevel(stars)),
                  StoredPictures::bytes(StoredPictures::starLevel(stars + 1)))
            << stars;
    EXPECT_NE(StoredPictures::bytes(StoredPictures::skinPreview(1)),
              StoredPictures::bytes(StoredPictures::skinPreview(2)));
    // Skins 3 to 6 are still in preparation and share the placeholder.
    for (int choice = 3; choice <= 6; ++choice)
        EXPECT_EQ(StoredPictures::skinPreview(choice), StoredPictures::skinPreview(3)) << choice;
    // These compare paths, not bytes, so the placeholder must be a different stored entry from the
    // skin 1 preview.
    EXPECT_NE(StoredPictures::skinPreview(3), StoredPictures::skinPreview(1));
}

TEST(StoredPictures, OutOfRangeAndMissingPicturesAreEmpty)
{
    // Levels 0 and 6 lie just outside the range 1 to 5 that the loop above uses.
    EXPECT_TRUE(StoredPictures::starLevel(0).isEmpty());
    EXPECT_TRUE(StoredPictures::starLevel(6).isEmpty());
    EXPECT_TRUE(StoredPictures::bytes(QStringLiteral(":/pictures/none.jpg")).isEmpty());
}

TEST(StoredPictures, TheDecorationBesideTheFiguresIsPlainWhite)
{
    // Three points from the corner inward are sampled; a decoration with any of them off-white
    // fails.
    const QImage blank = decodeJpeg(StoredPictures::bytes(StoredPictures::blankDecoration()));
    for (const QPoint point : {QPoint(0, 0), QPoint(24, 12), QPoint(48, 24)})
        EXPECT_EQ(blank.pixelColor(point), QColor(Qt::white));
}

} // namespace
