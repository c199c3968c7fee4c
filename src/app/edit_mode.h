/*
 * Numbers the view's interaction modes. EditMode holds the current one, and the values are not
 * contiguous.
 */
#pragma once

// The view's interaction mode.
constexpr int Idle = 0;
constexpr int PolygonLine = 1;
constexpr int PolygonTrace = 2;
constexpr int DensityEdit = 9;
constexpr int ColourSearch = 11;
constexpr int ColourSampled = 12;
constexpr int Painting = 13;
constexpr int EraseAnyPaint = 15;
constexpr int EraseFreshPaint = 16;

extern int EditMode;
