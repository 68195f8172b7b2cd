// A small battle on the demo map for the screen markers under the fog of war: on a clear noon two
// Axis divisions stand far east and far west of the view of the first battle's old start camera
// (95300 220700 9800). An Allied picket 600 north of the eastern division's battalion, on the
// same hillside, sees it from the first tick; nothing of the Allies sees the western one, whose
// units stay hidden.
{
    .NAME		 "Fog Markers"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "Two Axis divisions, one of them in sight."
    .ROADS_FILE		 "Roads.DAT"
    .TIME_START		 "1944/12/23 - 12:00"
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
        .POS		 ( 60000.0  193000.0 )
        .SIZE		 ( 70000.0  40000.0 )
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
            .NAME		 "Eastern Picket"
            .SHORT		 "1 Inf"
            .UNIT		 "Batallion_Infantry_USA"
            .POS		 ( 125000.0  215600.0 )
            .ANGLE		 0.000000
        }
        {
            .NAME		 "Reserve Battalion"
            .SHORT		 "2 Inf"
            .UNIT		 "Batallion_Infantry_USA"
            .POS		 ( 95000.0  200000.0 )
            .ANGLE		 0.000000
        }
        {
            .NAME		 "Eastern Division"
            .SHORT		 "1 VGD"
            .OFFICER		 "Generalmajor Otto Brandauer"
            .UNIT		 "Division_GER"
            .POS		 ( 125000.0  215000.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Eastern Regiment"
                    .SHORT		 "1 VGR"
                    .OFFICER		 "Oberst Paul Wendling"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 125000.0  215000.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "Eastern Grenadiers"
                            .SHORT		 "I/1"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 125000.0  215000.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Western Division"
            .SHORT		 "2 VGD"
            .OFFICER		 "Generalmajor Lorenz Aichner"
            .UNIT		 "Division_GER"
            .POS		 ( 65000.0  215000.0 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Western Regiment"
                    .SHORT		 "2 VGR"
                    .OFFICER		 "Oberst Max Hollerau"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 65000.0  215000.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "Western Grenadiers"
                            .SHORT		 "I/2"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 65000.0  215000.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
}
