// The unit square of a pass (x right, y down) over the whole target, the
// texture coordinate being the square's own. The square is drawn a little
// larger than the target, with the coordinate scaled alike so that every
// pixel sees the same value: no edge row or column is lost to the fill
// rule once the half-pixel shift of the device has moved it.
vs_3_0
def c0, 2, -2, -1, 1
def c1, 0, 0, 0, 1
def c2, 1.02, 1.02, -0.01, -0.01
dcl_position v0
dcl_texcoord o0
dcl_position o1
mad r0.xy, v0, c2.xy, c2.zw
mad o1.xy, r0, c0, c0.zw
mov o1.zw, c1
mov o0.xy, r0
mov o0.zw, c1
