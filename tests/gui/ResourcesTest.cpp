// The embedded pictures: registered in the in-memory file system under the names the index
// uses, with their MIME types, and loadable by resource name.
#include "app/MyApp.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

TEST(EmbeddedResources, PicturesLoadByNameAtTheirSizes) {
    struct Picture {
        const char* name;
        int width;
        int height;
    };
    const Picture pictures[] = {
        {"info_btn", 16, 16},
        {"software-calibration-mockup", 275, 225},
        {"software-calibration-throttle", 226, 225},
        {"software-calibration-brake", 205, 225},
        {"software-calibration-clutch", 231, 225},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap(picture.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetWidth(), picture.width);
        EXPECT_EQ(bitmap.GetHeight(), picture.height);
    }
}

TEST(EmbeddedResources, FilesCarryTheirMimeTypes) {
    struct File {
        const char* name;
        const char* mime;
    };
    const File files[] = {
        {"resources$info-btn.png", "image/png"}, {"resources$pedal-mockup.png", "image/png"},
        {"resources$throttle.png", "image/png"}, {"resources$brake.png", "image/png"},
        {"resources$clutch.png", "image/png"},   {"resources$._resources.xrc", "text/xml"},
    };
    wxFileSystem fileSystem;
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        std::unique_ptr<wxFSFile> opened(
            fileSystem.OpenFile(wxString("memory:XRC_resource/") + file.name));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->GetMimeType(), file.mime);
    }
}

TEST(EmbeddedResources, RegisteringAgainAddsNoHandlerAndLeavesNoProbeFile) {
    // The application registered them once already; a second run must find the memory file
    // system served and clean up after its probe.
    InitXmlResource();

    wxFileSystem files;
    std::unique_ptr<wxFSFile> probe(files.OpenFile("memory:XRC_resource/dummy_file"));
    EXPECT_EQ(probe, nullptr);
    EXPECT_TRUE(wxXmlResource::Get()->LoadBitmap("info_btn").IsOk());
}

TEST(EmbeddedResources, UnknownPictureComesBackInvalid) {
    wxLogNull quiet;
    EXPECT_FALSE(wxXmlResource::Get()->LoadBitmap("no-such-picture").IsOk());
}

} // namespace
