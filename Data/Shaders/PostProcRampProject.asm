// Ramp lighting, first half: from the normals (s0, stored n * 0.5 + 0.5)
// and the depth (s1), red = the wrapped diffuse term toward c6 (saturate
// 2 (n.L + 0.25), smoothstepped); green = 1 on geometry, 0 where the depth
// is 1; blue and alpha = the eye distance of the point rebuilt through the
// inverted projection (c1..c4, rows) mapped to 0..1 by c5, as its high and
// low 8-bit parts. c0: texel size.
ps_3_0
def c7, 0.5, 2, -1, 1
def c8, 0.25, 3, 255, 0
def c9, 0.003921569, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
dcl_2d s1
mad r0.xy, c0, c7.x, v0
texld r1, r0, s0
mad r1.xyz, r1, c7.y, c7.z
nrm r2.xyz, r1
dp3 r3.x, r2, c6
add r3.x, r3.x, c8.x
mul_sat r3.x, r3.x, c7.y
mad r3.y, r3.x, -c7.y, c8.y
mul r3.z, r3.x, r3.x
mul r3.x, r3.z, r3.y
texld r4, r0, s1
mad r5.x, r0.x, c7.y, c7.z
mad r5.y, r0.y, -c7.y, c7.w
mov r5.z, r4.x
mov r5.w, c7.w
dp4 r6.x, r5, c1
dp4 r6.y, r5, c2
dp4 r6.z, r5, c3
dp4 r6.w, r5, c4
rcp r6.w, r6.w
mul r6.xyz, r6, r6.w
dp3 r6.x, r6, r6
rsq r6.x, r6.x
rcp r6.x, r6.x
mad_sat r7.x, r6.x, c5.x, c5.y
add r7.y, r4.x, -c7.w
cmp r8.y, r7.y, c8.w, c7.w
mul r7.z, r7.x, c8.z
frc r7.w, r7.z
add r7.z, r7.z, -r7.w
mul r8.z, r7.z, c9.x
mov r8.w, r7.w
mov r8.x, r3.x
mov oC0, r8
