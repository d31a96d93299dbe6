// One colour (c0) over the whole viewport, blended by its alpha.
ps_3_0
dcl_texcoord v0.xy
mov oC0, c0
