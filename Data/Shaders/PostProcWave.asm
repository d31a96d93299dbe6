// The grid of the wave combine: as the pass square, with the texture
// coordinate of each vertex v moved by amplitude x (sin ax, sin ay), where
// ax = 2pi(2v.y - 1 + offset.y) + phase and ay = 2pi(2v.x - 1 + offset.x)
// + phase, faded to nothing within a tenth of the border (below 0.001 the
// vertex stays put). c0: amplitude, phase, offset.
vs_3_0
def c1, 2, -2, -1, 1
def c2, 0, 0, 0, 1
def c3, 1.02, 1.02, -0.01, -0.01
def c4, 6.2831853, 10, 0.001, 1
dcl_position v0
dcl_texcoord o0
dcl_position o1
add r1.xy, c4.w, -v0
min r1.xy, r1, v0
mul_sat r1.xy, r1, c4.y
mul r1.x, r1.x, r1.y
add r1.y, r1.x, -c4.z
cmp r1.x, r1.y, r1.x, c2.x
mad r2.xy, v0.yx, c1.x, c1.z
add r2.xy, r2, c0.wz
mad r2.xy, r2, c4.x, c0.y
sincos r3.xy, r2.x
sincos r4.xy, r2.y
mov r5.x, r3.y
mov r5.y, r4.y
mul r5.xy, r5, c0.x
mul r5.xy, r5, r1.x
mad r0.xy, v0, c3.xy, c3.zw
mad o1.xy, r0, c1, c1.zw
mov o1.zw, c2
add o0.xy, r0, r5
mov o0.zw, c2
