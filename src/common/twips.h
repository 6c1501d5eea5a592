#pragma once

#include <QRect>

// The windows are laid out in twips, fifteen to a pixel at 96 dots per inch.
constexpr int fromTwips(int twips)
{
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height)};
}
