// Both passes of the morph region draw in the region's texture, not in the
// world: v0.xy is a place in the texture in world units (0 to s), turned
// into the target's clip space by c0.x (1/s) and moved up and left by half
// a texel (c0.y, 1/texture size) so that texel centres land on pixel
// centres. v0.z is the stamp's weight and v1 its place on the brush.
// Outputs: texcoord 0 the brush coordinate (xy) and the texture coordinate
// (zw), texcoord 1 the weight.
// Constants: c0 (1/s, 1/texture size, frame time, 0).
vs_3_0
def c1, 2, -2, -1, 1
def c2, 0, 0, 0, 1
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
mul r0.xy, v0, c0.x
mad r1.xy, r0, c1, c1.zw
add o0.x, r1.x, -c0.y
add o0.y, r1.y, c0.y
mov o0.zw, c2
mov o1.xy, v1
mov o1.zw, r0.xyxy
mov o2, v0.z
