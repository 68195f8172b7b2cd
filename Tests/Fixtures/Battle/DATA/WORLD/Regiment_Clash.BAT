// A fixture battle on open ground west of the Morvelle, away from every town and bridge, for the
// regiment runs: the player's Allied infantry regiment stands in line, and an Axis regiment of the
// computer (two grenadier battalions and a panzer battalion) stands 4 km east of it.
{
    .NAME		 "Regiment Clash"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "Two regiments meet on open ground."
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
        .POS		 ( 84000.0  198000.0 )
        .SIZE		 ( 14000.0  14000.0 )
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
            .NAME		 "1st Rifle Regiment"
            .SHORT		 "1 RR"
            .UNIT		 "Regiment_USA"
            .POS		 ( 89000.0  205000.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Rifle Battalion"
                    .SHORT		 "1/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 89000.0  205000.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Rifle Battalion"
                    .SHORT		 "2/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 89000.0  205700.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Rifle Battalion"
                    .SHORT		 "3/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 89000.0  204300.0 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "9th Grenadier Regiment"
            .SHORT		 "9 GR"
            .UNIT		 "Regiment_GER"
            .POS		 ( 93000.0  205000.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "I Grenadier Battalion"
                    .SHORT		 "I/9"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 93000.0  205000.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "II Grenadier Battalion"
                    .SHORT		 "II/9"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 93300.0  205800.0 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "III Panzer Battalion"
                    .SHORT		 "III/9"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 93300.0  204200.0 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
