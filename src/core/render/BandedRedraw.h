#pragma once

struct Scene;

// Draws the collected view subsets in horizontal bands on several threads, when the canvas is
// a QImageCanvas with more than one band thread and the subsets are large enough to gain from
// it; false, with nothing done, otherwise. The picture and the canvas state left behind are
// exactly those of Clear, DrawAllNodes and DrawAllLines on the one canvas.
bool DrawInBands(Scene& scene);
// Collects the view subsets on the band threads, under the same conditions, with the result of
// GetNodeNumInView and GetLineNumInView; false, with nothing done, otherwise.
bool CollectInBands(Scene& scene);

class Canvas;
// Starts the band threads of a QImageCanvas ahead of its first redraw, each making the label
// faces ready on the way: the first picture of a large drawing then finds them warm.
void PrepareBands(Canvas& canvas);
