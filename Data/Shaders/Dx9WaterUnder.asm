// The water seen from below: the scene behind the surface (s0,
// post-processing texture 4), offset by two scrolling samples of the wave
// normal map (s1) and tinted by the deep colour.
// Inputs from the generated vertex shader: texcoord 0 the world position,
// 4 the clip position. Constants as the surface shader's: c0 the bump
// scrolls, c1 the bump tiles, c3 the bump scales and amount, c5 the deep
// colour.
ps_3_0
def c8, 0.5, -0.5, 1.0, 0.0
def c9, 2.0, -1.0, 0.0, 0.0
dcl_texcoord v0.xyz
dcl_texcoord4 v4
dcl_2d s0
dcl_2d s1
mul r0, v0.xyxy, c1.xxyy
add r0, r0, c0
texld r1, r0.xy, s1
texld r2, r0.zw, s1
mad r1.xyz, r1, c9.x, c9.y
mad r2.xyz, r2, c9.x, c9.y
mul r1.xyz, r1, c3.x
mad r1.xyz, r2, c3.y, r1
rcp r5.w, v4.w
mul r5.xy, v4, r5.w
mad r5.xy, r5, c8.xy, c8.x
mad r5.xy, r1, c3.z, r5
texld r6, r5.xy, s0
mul r6.xyz, r6, c5
mov r6.w, c8.z
mov oC0, r6
