// The light buffer's full-screen pass: the unit square of the quad over the
// whole target, a little larger than it so that no edge row is lost to the
// fill rule, and the clip position handed on for the pixel shader to find
// its pixel.
vs_3_0
def c0, 2.04, -2.04, -1.02, 1.02
def c1, 0, 0, 0, 1
dcl_position v0
dcl_position o0
dcl_texcoord o1
mad r0.xy, v0, c0, c0.zw
mov r0.zw, c1
mov o0, r0
mov o1, r0
