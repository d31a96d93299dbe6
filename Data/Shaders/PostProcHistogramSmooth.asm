// The new histogram (s0) with alpha c0.w, blended over the old one.
// c0: texel size and the weight.
ps_3_0
def c1, 0.5, 0, 0, 0
dcl_texcoord v0.xy
dcl_2d s0
mad r0.xy, c0, c1.x, v0
texld r1, r0, s0
mov r1.w, c0.w
mov oC0, r1
