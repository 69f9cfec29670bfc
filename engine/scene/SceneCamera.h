#pragma once
// The camera every scene is drawn with: a 50-degree perspective looking from
// z = -10 at the origin with y down, into the viewport (x, y, width, height);
// depth testing on and depth writes allowed.

void SetSceneCamera(int x, int y, int width, int height);
