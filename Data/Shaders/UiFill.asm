// UI bar filled up to c0.x: the bar (set 0) shows where the fill ramp, the
// red of the mask (set 1), lies below the fill, over a soft edge a
// thirty-second of the ramp wide: shown = sat(33 c0.x - 32 m). A fill of 0
// shows nothing, a fill of 1 the whole bar. The mask's alpha masks the bar
// as well; both are modulated by the content colour (texcoord 2).
ps_3_0
def c1, 33, -32, 0, 0
dcl_texcoord v0.xy
dcl_texcoord1 v1.xy
dcl_texcoord2 v2
dcl_2d s0
dcl_2d s1
texld r0, v0, s0
texld r1, v1, s1
mul r2.x, c0.x, c1.x
mad_sat r2.x, r1.x, c1.y, r2.x
mul r2.x, r2.x, r1.w
mul r0.w, r0.w, r2.x
mul oC0, r0, v2
