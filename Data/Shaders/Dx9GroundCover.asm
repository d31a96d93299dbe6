// Ground cover: its diffuse texture (s0) at the first coordinate (texcoord
// 0) times twice the placement's colour (texcoord 1), so that the neutral
// grey of a layer without colours leaves the texture as it is; alpha comes
// from the texture and the colour, for blending.
ps_3_0
def c1, 2, 2, 2, 1
dcl_texcoord v0.xy
dcl_texcoord1 v1
dcl_2d s0
texld r0, v0, s0
mul r1, v1, c1
mul r0, r0, r1
mov oC0, r0
