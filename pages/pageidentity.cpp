/*
 * Answers questions about a page class from the page table PageFaces::pageFaces(): its class name,
 * its skin picture, its identity for the constructor, and which class a module number opens. Each
 * lookup indexes the table by the enumerator's value, so the table must hold one entry per
 * PageClass in enum order.
 */
#include "pageidentity.h"

#include "pagefaces.h"

namespace {

// The family page answers to a second module number.
constexpr int SecondFamilyModule = 22;

const PageFaces::PageFace& face(PageClass pageClass)
{
    return PageFaces::pageFaces()[std::size_t(pageClass)];
}

} // namespace

PageClass pageClassForModule(int moduleNumber)
{
    if (moduleNumber == SecondFamilyModule)
        return PageClass::Tjtcy;
    const auto faces = PageFaces::pageFaces();
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].module == moduleNumber && moduleNumber != PageFaces::NoModule)
            return PageClass(i);
    return PageClass::Tf_main;
}

QString pageClassName(PageClass pageClass)
{
    return face(pageClass).pageClass.toString();
}

QString pageSkinName(PageClass pageClass)
{
    return face(pageClass).pictureName.toString();
}

PageIdentity pageIdentity(PageClass pageClass)
{
    const PageFaces::PageFace& f = face(pageClass);
    PageIdentity identity{f.pictureName.toString(), f.module};
    for (const PageFaces::SideTab& tab : f.tabs)
        identity.sideTabs.push_back({tab.rect, tab.module});
    return identity;
}
