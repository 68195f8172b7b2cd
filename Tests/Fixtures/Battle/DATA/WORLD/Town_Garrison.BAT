// A small battle on the demo map for the town garrison run: the Allied garrison stands in the
// town of Varennois (82261, 210585), and an Axis grenadier battalion stands 400 m east of it, in
// rifle range and near enough to see it (both inside the town's fortress zone), with an Axis
// artillery battalion 1.3 km further east, beyond the reach of the garrison's weapons. The Allies'
// only other battalion is far away in the south-east.
{
    .NAME		 "Town Garrison"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "An Axis battalion fires on the garrison of Varennois."
    .ROADS_FILE		 "Roads.DAT"
    .TIME_START		 "1944/12/16 - 10:00"
    .END_GAME_DATE		 "1944/12/17 - 18:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 120.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -120.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 1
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
        "Plaisancelle"		 20 10 10 Axis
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
        "Plaisancelle" GER
        "Pfaffenried" GER
    )
    .ARMIES
    (
        {
            .NAME		 "1st Infantry Regiment"
            .SHORT		 "1 IR"
            .OFFICER		 "Colonel James Hadley"
            .UNIT		 "Regiment_USA"
            .POS		 ( 94000.0  200000.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Infantry Battalion"
                    .SHORT		 "1/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 94000.0  200000.0 )
                    .ANGLE		 10.000000
                }
            )
        }
        {
            .NAME		 "1st Grenadier Regiment"
            .SHORT		 "1 GR"
            .OFFICER		 "Oberst Kurt Lindqvist"
            .UNIT		 "Regiment_GER"
            .POS		 ( 82724.0  210645.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Grenadier Battalion"
                    .SHORT		 "I/1"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 82724.0  210645.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "1st Artillery Battalion"
                    .SHORT		 "III/1"
                    .UNIT		 "Batallion_Artillery_GER"
                    .POS		 ( 84000.0  210645.0 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
}
