// The unit square in v0 (x right, y down) over the whole target; the
// texture coordinate is the square's, moved by the half texel in c0.xy.
vs_3_0
def c1, 2, -2, -1, 1
def c2, 0, 0, 0, 1
dcl_position v0
dcl_texcoord o0
dcl_position o1
mad o1.xy, v0, c1, c1.zw
mov o1.zw, c2
add o0.xy, v0, c0
mov o0.zw, c2
