// A morph stamp: the brush's alpha (s1) at the brush coordinate times the
// stamp's weight is the coverage of a full mark (1 in every channel); the
// blend lays it over what the texture holds.
ps_3_0
def c1, 1, 1, 1, 1
dcl_texcoord v0
dcl_texcoord1 v1
dcl_2d s1
texld r0, v0, s1
mul_sat r1.w, r0.w, v1.x
mov r1.xyz, c1
mov oC0, r1
