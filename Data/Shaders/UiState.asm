// UI control in its visual state: the texture (set 0) times the content
// colour (texcoord 1), brightened by c0.x, lifted by c0.y and drawn towards
// its luminance by c0.z.
ps_3_0
def c1, 0.2125, 0.7154, 0.0721, 0
dcl_texcoord v0.xy
dcl_texcoord1 v1
dcl_2d s0
texld r0, v0, s0
mul r0, r0, v1
mad r1.xyz, r0, c0.x, c0.y
dp3 r2.x, r1, c1
lrp r0.xyz, c0.z, r2.x, r1
mov oC0, r0
