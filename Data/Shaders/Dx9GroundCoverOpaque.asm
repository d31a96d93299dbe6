// Ground cover without alpha: its diffuse texture (s0) at the first
// coordinate (texcoord 0) times twice the placement's colour (texcoord 1),
// fully opaque.
ps_3_0
def c1, 2, 2, 2, 1
dcl_texcoord v0.xy
dcl_texcoord1 v1
dcl_2d s0
texld r0, v0, s0
mul r1, v1, c1
mul r0.xyz, r0, r1
mov r0.w, c1.w
mov oC0, r0
