/*
 * Turns PNG pictures linked into the program into wxWidgets icons, either all sizes as one bundle
 * or a single size. Nothing is cached: each call decodes again.
 */
#include "resources/AppIcon.h"

#include <wx/bitmap.h>

#include <cstddef>

namespace app_icon {
extern const unsigned char kIcon16[], kIcon24[], kIcon32[], kIcon48[], kIcon64[], kIcon128[],
    kIcon256[];
extern const std::size_t kIcon16Size, kIcon24Size, kIcon32Size, kIcon48Size, kIcon64Size,
    kIcon128Size, kIcon256Size;
} // namespace app_icon

namespace {

struct IconPicture {
    int size;
    const unsigned char* png;
    // A reference, because the length is defined in another source file: the table binds to its
    // address and needs no value while it is being initialised.
    const std::size_t& length;
};

const IconPicture kPictures[] = {
    {16, app_icon::kIcon16, app_icon::kIcon16Size},
    {24, app_icon::kIcon24, app_icon::kIcon24Size},
    {32, app_icon::kIcon32, app_icon::kIcon32Size},
    {48, app_icon::kIcon48, app_icon::kIcon48Size},
    {64, app_icon::kIcon64, app_icon::kIcon64Size},
    {128, app_icon::kIcon128, app_icon::kIcon128Size},
    {256, app_icon::kIcon256, app_icon::kIcon256Size},
};

wxIcon Decode(const IconPicture& picture) {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap::NewFromPNGData(picture.png, picture.length));
    return icon;
}

} // namespace

wxIconBundle AppIcons() {
    wxIconBundle icons;
    for (const IconPicture& picture : kPictures)
        icons.AddIcon(Decode(picture));
    return icons;
}

wxIcon AppIcon(int size) {
    for (const IconPicture& picture : kPictures)
        if (picture.size == size)
            return Decode(picture);
    // Reached only when no picture has exactly this size, at the cost of decoding them all: 100
    // gives the 128 picture, and 300, with nothing larger, the 256 one.
    return AppIcons().GetIcon(size, wxIconBundle::FALLBACK_NEAREST_LARGER);
}
