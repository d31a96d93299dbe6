// The water seen from above. Two scrolling samples of the wave normal map
// (s1) bend the surface normal and offset the view of the scene behind the
// water (s0, post-processing texture 4); the water colour runs from the
// shallow to the deep colour by the Fresnel term and covers the scene by
// the wave attenuation (shallow water shows more of what lies below); the
// pattern texture (s2) adds its colour.
// Inputs from the generated vertex shader: texcoord 0 the world position,
// 1 the world normal, 2 the direction to the eye, 3 the vertex colour (w:
// the attenuation), 4 the clip position.
// Constants: c0 the bump scrolls, c1 the bump tiles and the pattern scroll,
// c2 the pattern tile, c3 the bump scales, the bump amount and the Fresnel
// power, c4 the shallow colour and the pattern edge, c5 the deep colour,
// c6 the pattern colour.
ps_3_0
def c8, 0.5, -0.5, 1.0, 0.0
def c9, 2.0, -1.0, 0.0, 0.0
dcl_texcoord v0.xyz
dcl_texcoord1 v1.xyz
dcl_texcoord2 v2.xyz
dcl_texcoord3 v3
dcl_texcoord4 v4
dcl_2d s0
dcl_2d s1
dcl_2d s2
mul r0, v0.xyxy, c1.xxyy
add r0, r0, c0
texld r1, r0.xy, s1
texld r2, r0.zw, s1
mad r1.xyz, r1, c9.x, c9.y
mad r2.xyz, r2, c9.x, c9.y
mul r1.xyz, r1, c3.x
mad r1.xyz, r2, c3.y, r1
nrm r3.xyz, v1
add r3.xy, r3, r1
nrm r3.xyz, r3
nrm r4.xyz, v2
dp3 r4.w, r3, r4
abs r4.w, r4.w
add r4.w, c8.z, -r4.w
pow r4.w, r4.w, c3.w
rcp r5.w, v4.w
mul r5.xy, v4, r5.w
mad r5.xy, r5, c8.xy, c8.x
mad r5.xy, r1, c3.z, r5
texld r6, r5.xy, s0
lrp r7.xyz, r4.w, c5, c4
lrp r7.xyz, v3.w, r7, r6
mul r8.xy, v0, c2.x
add r8.xy, r8, c1.zw
texld r9, r8.xy, s2
mul r9, r9, c6
mad r7.xyz, r9, r9.w, r7
mov r7.w, c8.z
mov oC0, r7
