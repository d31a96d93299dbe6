// Untextured: a light grey shaded by the world normal (texcoord 0) toward a
// fixed light, in place of the material's textures.
ps_3_0
def c0, 0.371391, 0.557086, 0.742781, 0
def c1, 0.55, 0.2, 1, 0.75
dcl_texcoord v0.xyz
nrm r0.xyz, v0
dp3_sat r0.w, r0, c0
mad r0.w, r0.w, c1.x, c1.y
mul r1.xyz, r0.w, c1.w
mov r1.w, c1.z
mov oC0, r1
