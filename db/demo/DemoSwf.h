#pragma once
// Small Flash movies for the demo book, written tag by tag: filled polygons defined once, placed
// at depths, moved and replaced frame by frame, in an uncompressed SWF of version 8. Positions
// and sizes are in twips (a twentieth of a pixel).
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <vector>

QByteArray SwfBackground(QColor colour);
// A filled polygon (points relative to the shape's origin) as shape number id.
QByteArray SwfPolygon(int id, const std::vector<QPoint>& points, QColor colour);
// Shape id at a depth at (x, y); id 0 moves what the depth holds, and a shape put where another
// is replaces it.
QByteArray SwfPlace(int depth, int id, int x, int y, bool replace = false);
QByteArray SwfShowFrame();
// The whole movie: its stage, frame rate and frame count, and its tags up to the last frame.
QByteArray SwfMovie(int width, int height, int frameRate, int frames, const QByteArray& tags);
