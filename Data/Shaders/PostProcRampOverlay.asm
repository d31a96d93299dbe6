// Ramp lighting, second half: the distance that the project pass stored in
// the ramp surface (s1, blue high and alpha low parts) through c1 (scale,
// offset) picks a colour of the ramp texture (s2, row 0.125), which is
// overlay-blended onto the light buffer (s0) on geometry (s1 green); the
// light buffer's alpha is kept. c0: texel size.
ps_3_0
def c2, 0.5, 0.003921569, 0.125, 2
def c3, 1, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
dcl_2d s2
mad r0.xy, c0, c2.x, v0
texld r1, r0, s0
texld r2, r0, s1
mad r3.x, r2.w, c2.y, r2.z
mad r3.x, r3.x, c1.x, c1.y
mov r3.y, c2.z
texld r4, r3, s2
mul r5.xyz, r1, r4
mul r5.xyz, r5, c2.w
add r6.xyz, c3.x, -r1
add r7.xyz, c3.x, -r4
mul r6.xyz, r6, r7
mad r6.xyz, r6, -c2.w, c3.x
add r7.xyz, r1, -c2.x
cmp r8.xyz, r7, r6, r5
lrp r9.xyz, r2.y, r8, r1
mov r9.w, r1.w
mov oC0, r9
