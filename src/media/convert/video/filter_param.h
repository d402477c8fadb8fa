#pragma once

#include <string>

#include "media/convert/video/filter_graph_desc.h"

namespace mivo {

/// What a caller can ask to have done to the picture. Paths are UTF-8.
struct MCPictureOption {
    double contrast = 1.0;
    double brightness = 0.0;
    double saturation = 1.0;
    double balanceRed = 0.0;
    double balanceGreen = 0.0;
    double balanceBlue = 0.0;
    /// A subtitle file to burn in.
    std::string subtitlePath2;
    /// Degrees clockwise, on top of the source's own display rotation.
    int rotation = 0;

    bool overlayEnabled = false;
    /// 0 puts the image in two corners; any other value in the centre as well.
    int overlayMode = 0;
    int overlayImageWidth = 0;
    int overlayImageHeight = 0;
    std::string overlayImagePath;

    /// There is no cropping while `cropX` is -1.
    int cropWidth = -1;
    int cropHeight = -1;
    int cropX = -1;
    int cropY = -1;
    /// Fit the picture into the output size with black borders, rather than stretch it.
    bool keepAspect = true;
    /// The palette of a GIF; empty makes one from the video.
    std::string paletteImagePath;
    /// A finished description with one open input and one open output.
    MCFilterGraphDesc extraFilters;

    bool AdjustsPicture() const { return contrast != 1.0 || brightness != 0.0 || saturation != 1.0; }
    bool BalancesColor() const { return balanceRed != 0.0 || balanceGreen != 0.0 || balanceBlue != 0.0; }
    bool Crops() const { return cropX != -1; }
};

/// The settings of the image converter: the caller's, and what the set-up found out about source and output.
struct MCVideoFilterParam : MCPictureOption {
    double speed = 1.0;
    /// The source's display rotation, in degrees.
    int extraRotation = 0;
    bool usePalette = false;
    /// The source file, when its own subtitles are burnt in.
    std::string subtitlePath;
};

} // namespace mivo
