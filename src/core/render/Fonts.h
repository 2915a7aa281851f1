#pragma once

// Makes the faces the drawings name resolve to installed look-alikes: "宋体"/"SimSun" to a
// Song (Ming) face, "arial" to a metric-compatible sans. Call once at start; calling again
// changes nothing.
void InstallFontSubstitutions();
