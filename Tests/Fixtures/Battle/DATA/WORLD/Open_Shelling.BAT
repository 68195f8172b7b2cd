// A fixture battle on open ground west of the Morvelle, away from every town and bridge, for the
// shelling runs, played from the Axis side. The Allied garrison battalion marches 600 m west at
// the start and stands there (a garrison never takes orders from its side's strategic brain).
// The player's Axis battery 5 km east of its goal fires a barrage on it. A run may dig the
// garrison in before it sets off (an INST_HOLD before its MOVE). The player's infantry battalion
// 1.5 km north of the battery stands fortified from the start, for the player to march it off.
{
    .NAME		 "Open Shelling"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "An Allied battalion marches under Axis artillery fire."
    .ROADS_FILE		 "Roads.DAT"
    .TIME_START		 "1944/12/23 - 11:00"
    .END_GAME_DATE		 "1944/12/24 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 120.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -120.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 0
    .MAXGARRISONS_AXIS		 0
    .ADD_BRIDGE_GUARDIANS		 FALSE
    .PLAYING_AREA
    {
        .POS		 ( 86000.0  200000.0 )
        .SIZE		 ( 10000.0  10000.0 )
    }
    .GOALS
    (
        POINTS
    )
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 80000.0  193000.0 )
            ( 91000.0  193000.0 )
            ( 91000.0  223000.0 )
            ( 80000.0  223000.0 )
        )
        .Axis
        (
            ( 91000.0  193000.0 )
            ( 110000.0  193000.0 )
            ( 110000.0  223000.0 )
            ( 91000.0  223000.0 )
        )
        .Neutral
        (
            (   0.0    0.0 )
            (   1.0    0.0 )
            (   1.0    1.0 )
            (   0.0    1.0 )
        )
    }
    .DEPLOY_FRONTIER
    (
        (
            ( 91000.0  193000.0 )
            ( 91000.0  223000.0 )
        )
    )
    .ARMIES
    (
        {
            .NAME		 "Target Battalion"
            .SHORT		 "T"
            .UNIT		 "Batallion_Garrison_USA"
            .POS		 ( 90000.0  205000.0 )
            .ANGLE		 0.000000
            .COMMANDS
            (
                MOVE ( 89400.0  205000.0 )
            )
        }
        {
            .NAME		 "Gun Battalion"
            .SHORT		 "G"
            .UNIT		 "Batallion_Artillery_GER"
            .POS		 ( 94400.0  205000.0 )
            .ANGLE		 0.000000
        }
        {
            .NAME		 "Held Battalion"
            .SHORT		 "H"
            .UNIT		 "Batallion_Infantry_GER"
            .POS		 ( 94400.0  206500.0 )
            .ANGLE		 0.000000
            .COMMANDS
            (
                INST_FORTIFY 0
            )
        }
    )
}
