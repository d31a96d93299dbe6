// The selection classes from the scene's alpha, written to alpha only:
// 1 above 0.491961 (selected), 0.5 at or below 0.24098 (background),
// 0 between. c0: texel size.
ps_3_0
def c1, 0.5, 0.491961, 0.24098, 1
def c2, 0, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
texld r1, r0, s0
add r2.x, c1.y, -r1.w
add r2.y, c1.z, -r1.w
cmp r3.x, r2.y, c1.x, c2.x
cmp r3.x, r2.x, r3.x, c1.w
mov r4, c2
mov r4.w, r3.x
mov oC0, r4
