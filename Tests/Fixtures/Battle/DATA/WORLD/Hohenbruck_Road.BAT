// A small battle on the demo map, written as the battle editor writes one, for the supply runs:
// its playing area holds only Hohenbruck and the village of Schwarzhalde, 8 km apart on one road,
// so no road between two places is long enough for a road depot. Schwarzhalde is the Allies' only
// base city and sends its supplies along that road to Hohenbruck. An Allied battalion holds
// Hohenbruck; an Axis one stands far off, outside the area, so that the road stays Allied ground.
{
    .NAME		 "Hohenbruck Road"
    .AUTHOR		 "Velmarra tests"
    .SIZE		 1
    .ONLINE		 FALSE
    .INTRO_TEXT		 "Supplies travel the road from Schwarzhalde to Hohenbruck."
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
        .POS		 ( 30000.0  316000.0 )
        .SIZE		 ( 18000.0  18000.0 )
    }
    .GOALS
    (
        POINTS
    )
    .CITY_VALUE_POINTS
    (
        "Hohenbruck"		 60 30 20 Allies
        "Schwarzhalde"		 20 10 10 Allies
    )
    .BASE_CITIES
    (
        {
            .NAME		 "Schwarzhalde"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
    )
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 34000.0  322000.0 )
            ( 48000.0  322000.0 )
            ( 48000.0  334000.0 )
            ( 34000.0  334000.0 )
        )
        .Axis
        (
            ( 30000.0  316000.0 )
            ( 33000.0  316000.0 )
            ( 33000.0  319000.0 )
            ( 30000.0  319000.0 )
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
            ( 30000.0  320500.0 )
            ( 48000.0  320500.0 )
        )
    )
    .CITY_COUNTRIES
    (
        "Hohenbruck" USA
        "Schwarzhalde" USA
    )
    .ARMIES
    (
        {
            .NAME		 "1st Infantry Regiment"
            .SHORT		 "1 IR"
            .OFFICER		 "Colonel James Hadley"
            .UNIT		 "Regiment_USA"
            .POS		 ( 43500.0  324500.0 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "Hohenbruck Battalion"
                    .SHORT		 "1/1"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 43200.0  324600.0 )
                    .ANGLE		 10.000000
                }
            )
        }
        {
            .NAME		 "1st Grenadier Regiment"
            .SHORT		 "1 GR"
            .OFFICER		 "Oberst Kurt Lindqvist"
            .UNIT		 "Regiment_GER"
            .POS		 ( 101200.0  297200.0 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Grenadier Battalion"
                    .SHORT		 "I/1"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 101000.0  297000.0 )
                    .ANGLE		 190.000000
                }
            )
        }
    )
}
