// The media module loaded as the reader loads it: this program carries the reader's code, exports
// it, and finds libLibroMedia.so beside itself.
#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/core/MediaModule.h"
#include "media/core/MediaOpeners.h"
#include "platform/vcl/SysUtils.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<TControlClass> DeferredClasses()
{
    std::vector<TControlClass> deferred;
    for (const TControlClass* cls : ControlClasses())
        if (cls->Deferred)
            deferred.push_back(*cls);
    return deferred;
}

// The placeholders as they stood before the module loaded. It loads once in the process, in
// whichever case first needs it, so every case takes them before it starts.
const std::vector<TControlClass>& Placeholders()
{
    static const std::vector<TControlClass> placeholders = [] {
        LoadMediaForUnknownClasses();
        return DeferredClasses();
    }();
    return placeholders;
}

class MediaModule : public ::testing::Test {
protected:
    void SetUp() override { Placeholders(); }
};

}  // namespace

TEST_F(MediaModule, EachClassOfTheLoadedModuleMatchesItsPlaceholder)
{
    const std::vector<TControlClass>& placeholders = Placeholders();
    ASSERT_EQ(placeholders.size(), MediaClassRows().size());
    ASSERT_NO_THROW(Media());
    EXPECT_TRUE(DeferredClasses().empty());
    for (const TControlClass& placeholder : placeholders) {
        SCOPED_TRACE(placeholder.Name.toStdString());
        const TControlClass* own = FindControlClass(placeholder.Name);
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->Pending);
        EXPECT_EQ(own->Ancestor, placeholder.Ancestor);
        EXPECT_EQ(own->Scripted, placeholder.Scripted);
        EXPECT_EQ(own->InFactory, placeholder.InFactory);
        EXPECT_EQ(own->Create != nullptr, own->InFactory);
        EXPECT_EQ(own->ElementTypes, placeholder.ElementTypes);
        for (TElementType type : placeholder.ElementTypes)
            EXPECT_EQ(FindControlClassForElement(type), own);
    }
}

// Each media type opens through the opener the module registered as it loaded: with no book
// attached they open nothing, where a type without an opener is an error.
TEST_F(MediaModule, TheLoadedModuleOpensEachMediaElementType)
{
    for (const TElementType type : MediaElementTypes())
        EXPECT_NO_THROW(OpenMediaElement(type, {nullptr, nullptr, 1})) << type;
    EXPECT_THROW(OpenMediaElement(etText, {nullptr, nullptr, 1}), Exception);
    EXPECT_THROW(RegisterMediaOpener(etText, [](const TElementOpening&) {}), Exception);
}

// The pages the module's viewers write are resources of the module itself: the program that
// loads it carries none of them.
TEST_F(MediaModule, TheLoadedModuleCarriesThePagesItsViewersWrite)
{
    ASSERT_NO_THROW(Media());
    const struct {
        const char* Path;
        const char* Line;
    } pages[] = {
        {":/activex/flash.html", "<script>%FETCH%</script>"},
        {":/activex/vrml.html", "<body><x3d-canvas id=\"mundo\" src=\"%2\"></x3d-canvas>"},
        {":/webengine/fetch.js", "    const ownFetch = window.fetch.bind(window);"},
    };
    for (const auto& page : pages) {
        QFile file(QString::fromLatin1(page.Path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.Path;
        EXPECT_TRUE(file.readAll().contains(page.Line)) << page.Path;
    }
}
