#pragma once

#include <QImage>

// Resizing of bitmaps (pupil photos) to an exact size.
//
// The resampler averages, for each target pixel, the source area it covers,
// byte by byte (each channel separately); results are truncated, so a
// uniform colour may come out one below its value (white as 254) where the
// ratio of the sizes is not exact in binary. A picture's lines are resampled
// with the weights that ResampleLine's steps give (whole pixels summed as
// integers, the partial ones in double precision), so a level whose exact
// value is a whole number may come out one apart from ResampleLine's.

// Fills the target, whose size the caller has set, with the source scaled to
// that size: stretched when fast is set, else resampled. Answers true.
bool Rescale(QImage& source, QImage& target, bool fast);

// Draws the source stretched (without smoothing) onto the whole target. A
// target in a format that cannot be painted on becomes 32-bit.
void StretchRescale(const QImage& source, QImage& target);

// The area-averaging resampler. A target of the source's size becomes a copy
// of the source. Otherwise a source that is neither 24-bit nor 32-bit with
// 8-bit channels is converted to 32-bit in place, and the target, keeping its
// size, takes the source's format. The padding byte of opaque 32-bit formats
// stays 0xFF. An empty source or target leaves the target as it is.
void Resample(QImage& source, QImage& target);

// One line of the resampler: `count` source pixels of `bytesPerPixel` bytes
// scaled to `targetCount` target pixels. The source must hold count + 1
// pixels, the last one repeating the line's last pixel.
void ResampleLine(const uchar* source, int count, uchar* target, int bytesPerPixel, int targetCount);
