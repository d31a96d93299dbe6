// Four bilinear taps along the axis (c0: texel size, step, intensity + 1);
// colour scaled by the intensity, alpha as it is.
ps_3_0
def c1, -2.24766, -0.444672, 1.33924, 3.0
def c2, 0.147914, 0.487427, 0.328026, 0.0366328
def c3, 0.5, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c3.x, v0
mov r1.x, c3.y
mul r1.y, c0.y, c0.z
mad r2.xy, r1, c1.x, r0
texld r3, r2, s0
mul r4, r3, c2.x
mad r2.xy, r1, c1.y, r0
texld r3, r2, s0
mad r4, r3, c2.y, r4
mad r2.xy, r1, c1.z, r0
texld r3, r2, s0
mad r4, r3, c2.z, r4
mad r2.xy, r1, c1.w, r0
texld r3, r2, s0
mad r4, r3, c2.w, r4
mul r4.xyz, r4, c0.w
mov oC0, r4
