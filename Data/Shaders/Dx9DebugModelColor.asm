// Colouring by model: the object's colour (texcoord 0) shaded by the world
// normal (texcoord 1) toward a fixed light.
ps_3_0
def c0, 0.371391, 0.557086, 0.742781, 0
def c1, 0.6, 0.4, 1, 0
dcl_texcoord v0
dcl_texcoord1 v1.xyz
nrm r0.xyz, v1
dp3_sat r0.w, r0, c0
mad r0.w, r0.w, c1.x, c1.y
mul r1.xyz, v0, r0.w
mov r1.w, c1.z
mov oC0, r1
