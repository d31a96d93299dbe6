// The spherical-harmonics light over the whole target: the normal (s0,
// biased in rgb) through the red, green and blue rows (c7 to c9) gives the
// ambient light, the dominant direction (c11.xyz) the share of the
// dominant colour (c12.xyz). With b0 set the dominant light is shadowed by
// the shadow texture (s2) read at the pixel: c27 picks its channel and
// c11.w is how far the shadow reaches into the light. c4: 1 / target size.
ps_3_0
def c27, 1, 0, 0, 0
def c29, 0.5, -0.5, 1, 0
def c30, 2, -1, 0.000001, 0.001
defb b0, false
dcl_texcoord v0
dcl_2d s0
dcl_2d s2
rcp r0.w, v0.w
mul r0.xy, v0, r0.w
mad r1.xy, r0, c29.xy, c29.x
mad r1.xy, c4, c29.x, r1
texld r3, r1, s0
mad r3.xyz, r3, c30.x, c30.y
nrm r10.xyz, r3
mov r11.xyz, r10
mov r11.w, c29.z
dp4 r12.x, c7, r11
dp4 r12.y, c8, r11
dp4 r12.z, c9, r11
max r12.xyz, r12, c29.w
dp3_sat r13.x, r10, c11
mov r13.y, c29.z
if b0
texld r14, r1, s2
dp4 r13.y, r14, c27
lrp r13.y, c11.w, r13.y, c29.z
endif
mul r13.x, r13.x, r13.y
mad r15.xyz, c12, r13.x, r12
mov r15.w, r13.x
mov oC0, r15
