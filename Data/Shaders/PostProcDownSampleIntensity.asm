// A quarter-size copy: four bilinear taps averaging the 4 x 4 block of the
// source (c0: its texel size), weighted by its luminance, less the threshold (c1).
ps_3_0
def c2, 2, 0.25, 0, 0
def c3, -1, -1, 1, -1
def c4, -1, 1, 1, 1
def c5, 0.2125, 0.7154, 0.0721, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c2.x, v0
mad r1.xy, c0, c3.xy, r0
texld r2, r1, s0
mad r1.xy, c0, c3.zw, r0
texld r3, r1, s0
add r2, r2, r3
mad r1.xy, c0, c4.xy, r0
texld r3, r1, s0
add r2, r2, r3
mad r1.xy, c0, c4.zw, r0
texld r3, r1, s0
add r2, r2, r3
mul r2, r2, c2.y
dp3 r4.x, r2, c5
mul r3.xyz, r2, r4.x
add_sat r3.xyz, r3, -c1
mov_sat r3.w, r2.w
mov oC0, r3
