// A small battle on the demo map for the runs that destroy a unit: at noon a lone Allied engineer
// battalion stands in the open east of the Morvelle (96500, 215000), in the view of the game
// mode's start camera, with three Axis tank battalions 400 to 500 east of it; a reserve far to
// the south-west keeps the Allies in the battle once it is gone.
{
    .NAME		 "Last Stand"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "A lone battalion faces the Axis armour."
    .ROADS_FILE		 "Roads.DAT"
    .TIME_START		 "1944/12/16 - 12:00"
    .END_GAME_DATE		 "1944/12/17 - 18:00"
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
        .POS		 ( 80000.0  193000.0 )
        .SIZE		 ( 30000.0  30000.0 )
    }
    .GOALS
    (
        POINTS
    )
    .CITY_VALUE_POINTS
    (
        "Varennois"		 60 30 20 Allies
        "Plaisancelle"		 20 10 10 Allies
        "Pfaffenried"		 20 10 10 Axis
    )
    .BASE_CITIES
    (
        {
            .NAME		 "Varennois"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Pfaffenried"
            .PRODUCTION		 6000
            .COUNTRY		 GER
        }
    )
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 80000.0  193000.0 )
            ( 110000.0  193000.0 )
            ( 91000.0  223000.0 )
            ( 80000.0  223000.0 )
        )
        .Axis
        (
            ( 104000.0  212000.0 )
            ( 110000.0  208000.0 )
            ( 110000.0  223000.0 )
            ( 98000.0  223000.0 )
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
            ( 91000.0  223000.0 )
            ( 110000.0  193000.0 )
            ( 110000.0  208000.0 )
            ( 104000.0  212000.0 )
            ( 98000.0  223000.0 )
        )
    )
    .CITY_COUNTRIES
    (
        "Varennois" USA
        "Plaisancelle" USA
        "Pfaffenried" GER
    )
    .ARMIES
    (
        {
            .NAME		 "Lone Engineers"
            .SHORT		 "1 Eng"
            .UNIT		 "Batallion_Engineer_USA"
            .POS		 ( 96500.0  215000.0 )
            .ANGLE		 0.000000
        }
        {
            .NAME		 "Reserve Battalion"
            .SHORT		 "2 Inf"
            .UNIT		 "Batallion_Infantry_USA"
            .POS		 ( 84000.0  200000.0 )
            .ANGLE		 0.000000
        }
        {
            .NAME		 "1st Armoured Regiment"
            .SHORT		 "1 PzR"
            .OFFICER		 "Oberst Kurt Lindqvist"
            .UNIT		 "Regiment_GER"
            .POS		 ( 97000.0  215000.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Panzer Battalion"
                    .SHORT		 "I/1"
                    .UNIT		 "Batallion_HeavyTank_GER"
                    .POS		 ( 96900.0  214850.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "2nd Panzer Battalion"
                    .SHORT		 "II/1"
                    .UNIT		 "Batallion_HeavyTank_GER"
                    .POS		 ( 96900.0  215150.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "3rd Panzer Battalion"
                    .SHORT		 "III/1"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 97000.0  215000.0 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
}
