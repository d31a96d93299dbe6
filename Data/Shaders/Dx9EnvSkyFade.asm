// The sky cross-faded from the second texture (s1, at the second
// coordinate) to the first (s0, at the first) by the first's weight.
// Inputs from the sky vertex shaders: texcoord 0 the first and 1 the
// second texture coordinate, 2 the light added (rgb) and the brightness, 3
// the haze colour and amount, 4 the weight of the first texture and the
// alpha factor. The colour is texture x brightness + light x texture alpha,
// hazed; the alpha is the texture's times the factor.
ps_3_0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2
dcl_texcoord3 v3
dcl_texcoord4 v4
dcl_2d s0
dcl_2d s1
texld r0, v0, s0
texld r3, v1, s1
lrp r0, v4.x, r0, r3
mul r1.xyz, r0, v2.w
mad r1.xyz, v2, r0.w, r1
lrp r2.xyz, v3.w, v3, r1
mul r2.w, r0.w, v4.y
mov oC0, r2
