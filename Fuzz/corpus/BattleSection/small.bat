{
 .ARMIES ( { .UNIT "D" .POS ( 1 2 ) .COMMANDS ( MOVE ( 3 4 ) INST_HOLD 0 ) .CHILDS ( { .UNIT "B" .POS ( 5 6 ) } ) } )
 .GOALS ( POINTS ) .CITY_VALUE_POINTS ( "A" 1 2 3 Allies ) .CITY_COUNTRIES ( "A" USA ) .STATS ( "D" )
}
