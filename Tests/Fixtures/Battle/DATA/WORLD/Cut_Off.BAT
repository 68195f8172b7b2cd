// A small battle on the demo map for the supply runs: two Allied infantry battalions of one
// regiment, one standing on the Allied road west of the Morvelle, its twin dropped behind the Axis
// line north of Pfaffenried, far from every Allied road the Axis does not hold. The Axis holds its
// corner of the map with a regiment that stands still.
{
    .NAME		 "Cut Off"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "A battalion is cut off behind the Axis line."
    .ROADS_FILE		 "Roads.DAT"
    .TIME_START		 "1944/12/16 - 06:00"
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
            .NAME		 "1st Infantry Regiment"
            .SHORT		 "1 IR"
            .OFFICER		 "Colonel James Hadley"
            .UNIT		 "Regiment_USA"
            .POS		 ( 86000.0  210000.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "Supplied Battalion"
                    .SHORT		 "1/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 88000.0  211000.0 )
                    .ANGLE		 10.000000
                }
                {
                    .NAME		 "Cut-off Battalion"
                    .SHORT		 "2/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 101000.0  221500.0 )
                    .ANGLE		 10.000000
                }
            )
        }
        {
            .NAME		 "1st Armoured Regiment"
            .SHORT		 "1 PzR"
            .OFFICER		 "Oberst Kurt Lindqvist"
            .UNIT		 "Regiment_GER"
            .POS		 ( 107000.0  219000.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Panzer Battalion"
                    .SHORT		 "I/1"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 107700.0  214800.0 )
                    .ANGLE		 190.000000
                }
                {
                    .NAME		 "1st Grenadier Battalion"
                    .SHORT		 "II/1"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 105000.0  217500.0 )
                    .ANGLE		 190.000000
                }
            )
        }
    )
}
