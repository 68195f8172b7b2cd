@param vector[3] g_V
@code common fragment
x
@code vertex V
@code fragment F
@technique T V F blend=add cull=ccw
