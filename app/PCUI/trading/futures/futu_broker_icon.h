#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace quillon {

// A broker's picture, `size` square (scaled): a picture of the image pack when the broker
// configuration names one, else the address through the window's picture cache, with an empty
// box of that size while it loads and when it fails.
QWidget* brokerIcon(const std::string& brokerId, double size, QWidget* parent);

// An icon text with the http or https scheme is fetched; anything else is an image-pack name.
bool isRemoteIcon(std::string_view icon);

}  // namespace quillon
