// Debug colouring by category: the category's solid texture (s0) shaded by
// the world normal (texcoord 0) toward a fixed light, so that shapes read.
ps_3_0
def c0, 0.5, 0.5, 0, 0
def c1, 0.371391, 0.557086, 0.742781, 0
def c2, 0.6, 0.4, 1, 0
dcl_texcoord v0.xyz
dcl_2d s0
mov r0.xy, c0
texld r1, r0, s0
nrm r2.xyz, v0
dp3_sat r2.w, r2, c1
mad r2.w, r2.w, c2.x, c2.y
mul r1.xyz, r1, r2.w
mov r1.w, c2.z
mov oC0, r1
