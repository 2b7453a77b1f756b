#pragma once
// The app's colours, named once. The names are those at the top of assets/pictures.txt, so a
// screen and the picture drawn for it speak of the same colour the same way; a colour used by
// one screen only stays with that screen.
#include "kit/ui/Color.h"

namespace lz::palette {

// The action blue.
inline constexpr kit::Color kBlue = kit::Color::rgb(0x29, 0x97, 0xEC);
inline constexpr kit::Color kTab = kit::Color::rgb(0x4E, 0x92, 0xE3);
inline constexpr kit::Color kTabGrey = kit::Color::rgb(0x92, 0x92, 0x92);
inline constexpr kit::Color kArrow = kit::Color::rgb(0xC7, 0xC7, 0xCC);
inline constexpr kit::Color kGrey = kit::Color::rgb(0x99, 0x99, 0x99);
inline constexpr kit::Color kDarkGrey = kit::Color::rgb(0x66, 0x66, 0x66);
inline constexpr kit::Color kIdle = kit::Color::rgb(0xC8, 0xC8, 0xC8);
inline constexpr kit::Color kGreen = kit::Color::rgb(0x33, 0xC8, 0x1F);
inline constexpr kit::Color kRed = kit::Color::rgb(0xE6, 0x43, 0x40);
inline constexpr kit::Color kWhite = kit::Color::rgb(0xFF, 0xFF, 0xFF);
inline constexpr kit::Color kTint = kit::Color::rgb(0xEA, 0xF4, 0xFD);
inline constexpr kit::Color kPhoto = kit::Color::rgb(0xF4, 0xF4, 0xF4);
inline constexpr kit::Color kPhotoInk = kit::Color::rgb(0xD0, 0xD0, 0xD0);
// The grey page behind the white panels and lists.
inline constexpr kit::Color kPage = kit::Color::rgb(0xF1, 0xF1, 0xF1);

}  // namespace lz::palette
