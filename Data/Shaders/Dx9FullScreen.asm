// The unit square in v0 (x right, y down) over the whole target, moved up
// and left by the half pixel in c0.xy so that its edges lie between pixels
// (no pixel centre on an edge, whatever the fill rule); each pixel centre
// then reads its texel's centre at the square's coordinate.
vs_3_0
def c1, 2, -2, -1, 1
def c2, 0, 0, 0, 1
dcl_position v0
dcl_texcoord o0
dcl_position o1
mad r0.xy, v0, c1, c1.zw
add r1.xy, c0, c0
add o1.x, r0.x, -r1.x
add o1.y, r0.y, r1.y
mov o1.zw, c2
mov o0.xy, v0
mov o0.zw, c2
