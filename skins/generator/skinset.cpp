/*
 * Gathers every picture one skin needs for a theme: the banner "top", the status strip "bottom",
 * navigation bars "f_1" to "f_9", then one background per page face, named after its picture.
 * facePicture draws the home and notice faces specially; any other name goes to pageBackground,
 * which stops the program if it has no drawing for that name.
 */
#include "skinset.h"

#include "framepictures.h"
#include "homepicture.h"
#include "noticepicture.h"
#include "pagefaces.h"
#include "pagepictures.h"

namespace {

QImage facePicture(const Theme& theme, const PageFaces::PageFace& face)
{
    if (face.pictureName == u"main_bg")
        return homeBackground(theme);
    if (face.pictureName == u"hzgy")
        return noticePicture(theme);
    return pageBackground(theme, face);
}

} // namespace

PictureSet skinPictures(const Theme& theme)
{
    PictureSet pictures;
    pictures.push_back({QStringLiteral("top"), bannerPicture(theme)});
    pictures.push_back({QStringLiteral("bottom"), statusStripPicture(theme)});
    for (int marked = 1; marked <= 9; ++marked)
        pictures.push_back(
            {QStringLiteral("f_%1").arg(marked), navigationBarPicture(theme, marked)});
    for (const PageFaces::PageFace& face : PageFaces::pageFaces())
        pictures.push_back({face.pictureName.toString(), facePicture(theme, face)});
    return pictures;
}
